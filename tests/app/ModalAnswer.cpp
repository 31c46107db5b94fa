/*
 * Polls for a visible modal window from within whichever event loop is running.
 */
#include "ModalAnswer.h"

#include <QApplication>

TModalAnswer::TModalAnswer(std::function<void(QWidget& modal)> answer, TWindows windows)
    : fAnswer(std::move(answer)), fWindows(windows) {
    fPoll.setInterval(5);
    QObject::connect(&fPoll, &QTimer::timeout, [this] { Poll(); });
    fPoll.start();
}

void TModalAnswer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Stopped before the answer, which may itself run an event loop and be polled again.
    if (fWindows == NextWindow) fPoll.stop();
    fAnswered = true;
    fAnswer(*modal);
}
