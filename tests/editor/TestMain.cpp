#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// Widget tests need an application object. Test discovery runs this binary at
// build time, often with no display, so the offscreen platform is the default.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
