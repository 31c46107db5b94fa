#pragma once

#include <QApplication>

// Chooses Qt's platform before the application exists: the timing programs
// that draw run without a display, as the widget tests do, unless the caller
// chose one.
struct TOffscreenUnlessChosen {
    TOffscreenUnlessChosen() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// The Qt application of a timing program that draws; the program's own
// arguments stay its own.
class TBenchApplication : TOffscreenUnlessChosen {
  public:
    explicit TBenchApplication(char** argv) : fApplication(fArgc, argv) {}

  private:
    int fArgc = 1;
    QApplication fApplication;
};
