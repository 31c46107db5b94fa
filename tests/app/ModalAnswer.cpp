#include "ModalAnswer.h"

#include <QApplication>

TModalAnswer::TModalAnswer(std::function<void(QWidget& modal)> answer)
    : fAnswer(std::move(answer)) {
    fPoll.setInterval(5);
    QObject::connect(&fPoll, &QTimer::timeout, [this] { Poll(); });
    fPoll.start();
}

void TModalAnswer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    fPoll.stop();
    fAnswered = true;
    fAnswer(*modal);
}
