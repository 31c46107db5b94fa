#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ChildProcess.h"
#include "Startup.h"

// Widget tests need an application object. Test discovery runs this binary at
// build time, often with no display, so the offscreen platform is the default.
// The title is set first, as the program sets it, because the error box
// shows it, and Qt's Russian texts are loaded as the program loads them. The
// user's data folder is one of the run's own, so that the recovery records
// of the windows tests make never reach the user's.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    SetApplicationTitle();
    QApplication application(argc, argv);
    InstallQtTranslation(application);
    const QString child = ChildScenario(QApplication::arguments());
    if (!child.isEmpty()) return RunChildScenario(child);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
