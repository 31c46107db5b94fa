#include <QApplication>
#include <QMainWindow>

#include "EditArea.h"
#include "HTMLHighlighter.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora 2009 Beta"));
    // Made before the window, so it outlives the editing area that uses it.
    THTMLHighlighter highlighter(nullptr);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velmora 2009 Beta"));
    window.resize(480, 316);

    auto* editArea = new TEditArea(&window);
    editArea->Lines().Add("EditArea1");
    editArea->SetHighlighter(&highlighter);
    window.setCentralWidget(editArea);
    editArea->setFocus();

    window.show();
    return application.exec();
}
