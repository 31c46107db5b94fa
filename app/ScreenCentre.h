#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QTimer>

class QWidget;

// Centres a window each time it shows, wherever it was left: Qt would only
// place it the first time, and a window manager might put it anywhere.
//
// When it shows, the window manager has not yet framed it, so its frame is
// taken to be as large as the window. The real frame, with its title bar,
// becomes known a moment later, often with no event to tell of it, so the
// frame is looked at for a while after showing, and the window centred again
// with it once it is known. After that the window stays where the user puts
// it.
class TScreenCentring : public QObject {
  public:
    // Watches window, and goes with it.
    explicit TScreenCentring(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Centre();
    void CheckFrame();
    QMargins Frame() const;

    QWidget& fWindow;
    // The frame the window was last centred with, until the real one is known.
    QMargins fCentredWith;
    QTimer fWatch;
    QElapsedTimer fShown;
};
