#include <QApplication>

#include "ErrorBox.h"
#include "ErrorGuard.h"
#include "MainForm.h"
#include "Startup.h"

int main(int argc, char* argv[]) {
    SetApplicationTitle();
    QApplication application(argc, argv);
    UseRussian(application);
    SetErrorReporter(ShowErrorBox);
    TApplicationForms forms;
    Form1->show();
    Form1->OfferUnsavedWork();
    // Form2 is hidden, so closing the main window closes the last one and
    // ends the loop.
    return application.exec();
}
