#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <optional>

#include "ChildProcess.h"
#include "Startup.h"

// Widget tests need an application object. Test discovery runs this binary at
// build time, often with no display, so the offscreen platform is the default.
// The title is set first, as the program sets it, because the error box
// shows it, and Qt's Russian texts are loaded as the program loads them. The
// user's data folder is one of the run's own, so that the recovery records
// of the windows tests make never reach the user's. A child keeps its
// parent's folder, where the parent looks for the records it leaves; one of
// its own would outlive a child that is killed.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString child = ChildScenario(arguments);
    std::optional<QTemporaryDir> data;
    if (child.isEmpty()) qputenv("XDG_DATA_HOME", data.emplace().path().toLocal8Bit());
    SetApplicationTitle();
    QApplication application(argc, argv);
    UseRussian(application);
    if (!child.isEmpty()) return RunChildScenario(child);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
