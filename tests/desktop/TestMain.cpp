#include <gtest/gtest.h>

#include <QApplication>

#include "Startup.h"

// These tests need a real X display, with a primary selection and, for some,
// a window manager: with-display.sh brings one up and runs them on it.
int main(int argc, char** argv) {
    SetApplicationTitle();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
