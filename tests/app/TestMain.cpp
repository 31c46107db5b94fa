#include <gtest/gtest.h>

#include <QApplication>

#include "ChildProcess.h"
#include "Startup.h"

// Widget tests need an application object. Test discovery runs this binary at
// build time, often with no display, so the offscreen platform is the default.
// The title is set first, as the program sets it, because the error box
// shows it, and Qt's Russian texts are loaded as the program loads them.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    SetApplicationTitle();
    QApplication application(argc, argv);
    InstallQtTranslation(application);
    const QString child = ChildScenario(QApplication::arguments());
    if (!child.isEmpty()) return RunChildScenario(child);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
