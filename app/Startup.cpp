/*
 * Names the program, sets Qt's language and owns both windows; main takes these steps in that
 * order, creating the application object after the first.
 */
#include "Startup.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "AboutForm.h"
#include "ApplicationTitle.h"
#include "MainForm.h"

void SetApplicationTitle() {
    QCoreApplication::setApplicationName(ApplicationTitle());
    // Lets a desktop match the running program with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
}

bool UseRussian(QCoreApplication& application) {
    // Stays in force even when the translation fails to load below.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Installing takes no ownership, so the application is the parent.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

TApplicationForms::TApplicationForms()
    : fForm1(std::make_unique<TForm1>()), fForm2(std::make_unique<TForm2>()) {
    Form1 = fForm1.get();
    Form2 = fForm2.get();
}

TApplicationForms::~TApplicationForms() {
    // Members are destroyed after this body, in reverse order: fForm2, then fForm1.
    Form1 = nullptr;
    Form2 = nullptr;
}
