#pragma once

#include <QCursor>
#include <QGuiApplication>

// The wait pointer over every window of the program while it lives, when
// shown: nothing is painted or read from the user until a long command ends.
class TBusyCursor {
  public:
    explicit TBusyCursor(bool shown = true) : fShown(shown) {
        if (fShown) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyCursor() {
        if (fShown) QGuiApplication::restoreOverrideCursor();
    }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

  private:
    bool fShown;
};
