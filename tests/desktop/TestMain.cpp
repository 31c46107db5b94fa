#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "Startup.h"

// These tests need a real X display, with a primary selection and, for some,
// a window manager: with-display.sh brings one up and runs them on it.
// The user's data folder is one of the run's own: the recovery records of
// the windows the tests make never reach the user's.
int main(int argc, char** argv) {
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    SetApplicationTitle();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
