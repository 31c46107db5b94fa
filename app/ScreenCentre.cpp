#include "ScreenCentre.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

// How often and how long after showing the frame is looked at: window
// managers frame a window within a few hundred milliseconds.
constexpr int WatchInterval = 20;
constexpr int WatchFor = 2000;

}  // namespace

void CentreOnScreen(QWidget& window) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
}

TScreenCentring::TScreenCentring(QWidget& window) : QObject(&window), fWindow(window) {
    fWindow.installEventFilter(this);
    fWatch.setInterval(WatchInterval);
    connect(&fWatch, &QTimer::timeout, this, &TScreenCentring::CheckFrame);
}

QMargins TScreenCentring::Frame() const {
    const QRect frame = fWindow.frameGeometry();
    const QRect inside = fWindow.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

void TScreenCentring::Centre() {
    fCentredWith = Frame();
    CentreOnScreen(fWindow);
}

void TScreenCentring::CheckFrame() {
    if (!fWindow.isVisible() || fShown.hasExpired(WatchFor)) return fWatch.stop();
    if (Frame() == fCentredWith) return;
    fWatch.stop();
    Centre();
}

bool TScreenCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &fWindow) return false;
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        Centre();
        fShown.start();
        fWatch.start();
    } else if (fWatch.isActive() &&
               (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The window manager may tell of its frame as it places the window.
        CheckFrame();
    }
    return false;
}
