#include "ScreenCentre.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// How often and how long after showing the frame is looked at: window
// managers frame a window within a few hundred milliseconds.
constexpr int WatchInterval = 20;
constexpr int WatchFor = 2000;

// The window manager's frame around a window as the platform last heard of
// it; none while it is not known. As the manager builds its frame, the frame
// is reported for a moment as a 1x1 window, smaller than what it holds: that
// is no frame to centre by.
QMargins FrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    const bool known =
        margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return known ? margins : QMargins();
}

// Puts a window, frame and all, in the middle of its screen's available area.
// The place is given for the window inside its frame: where QWidget::move
// puts a window depends on whether Qt has heard of the frame yet, while its
// geometry is always the window's own.
void CentreOnScreen(QWidget& window) {
    const QMargins frame = FrameMargins(window);
    QRect framed = QRect(QPoint(), window.size()).marginsAdded(frame);
    framed.moveCenter(window.screen()->availableGeometry().center());
    window.setGeometry(QRect(framed.topLeft() + QPoint(frame.left(), frame.top()), window.size()));
}

}  // namespace

TScreenCentring::TScreenCentring(QWidget& window) : QObject(&window), fWindow(window) {
    fWindow.installEventFilter(this);
    fWatch.setInterval(WatchInterval);
    connect(&fWatch, &QTimer::timeout, this, &TScreenCentring::CheckFrame);
}

QMargins TScreenCentring::Frame() const { return FrameMargins(fWindow); }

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
