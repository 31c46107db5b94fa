#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "AboutForm.h"
#include "MainForm.h"
#include "Startup.h"

// Where the window manager put a window, read from the X server with
// xwininfo rather than from Qt, whose idea of the frame is what is tested.

namespace {

// xwininfo's report on a window, or an empty text when it fails.
QString WindowInfo(const QStringList& arguments) {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), arguments);
    if (!xwininfo.waitForFinished(5000) || xwininfo.exitCode() != 0) return {};
    return QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
}

std::optional<qulonglong> Field(const QString& info, const QString& name, int base) {
    const QRegularExpression pattern(QRegularExpression::escape(name) +
                                     QStringLiteral(":\\s*(?:0x)?([0-9a-fA-F-]+)"));
    const QRegularExpressionMatch match = pattern.match(info);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong value = match.captured(1).toLongLong(&ok, base);
    return ok ? std::optional<qulonglong>(static_cast<qulonglong>(value)) : std::nullopt;
}

// The window's outermost frame on the screen: the child of the root window
// that holds it, borders included.
std::optional<QRect> FrameOnScreen(WId window) {
    qulonglong current = window;
    for (int depth = 0; depth < 10; ++depth) {
        const QString tree =
            WindowInfo({QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(current)});
        const auto root = Field(tree, QStringLiteral("Root window id"), 16);
        const auto parent = Field(tree, QStringLiteral("Parent window id"), 16);
        if (!root || !parent) return std::nullopt;
        if (*parent == *root) break;
        current = *parent;
    }
    const QString info = WindowInfo({QStringLiteral("-id"), QString::number(current)});
    const auto x = Field(info, QStringLiteral("Absolute upper-left X"), 10);
    const auto y = Field(info, QStringLiteral("Absolute upper-left Y"), 10);
    const auto width = Field(info, QStringLiteral("Width"), 10);
    const auto height = Field(info, QStringLiteral("Height"), 10);
    const auto border = Field(info, QStringLiteral("Border width"), 10);
    if (!x || !y || !width || !height || !border) return std::nullopt;
    const int b = static_cast<int>(*border);
    return QRect(static_cast<int>(*x) - b, static_cast<int>(*y) - b,
                 static_cast<int>(*width) + 2 * b, static_cast<int>(*height) + 2 * b);
}

QSize ScreenSize() {
    const QString root = WindowInfo({QStringLiteral("-root")});
    return QSize(static_cast<int>(Field(root, QStringLiteral("Width"), 10).value_or(0)),
                 static_cast<int>(Field(root, QStringLiteral("Height"), 10).value_or(0)));
}

// How far the frame's centre is from the screen's, in half pixels, so that
// an odd difference of sizes counts exactly.
QPoint HalfPixelsOffCentre(const QRect& frame, QSize screen) {
    return {2 * frame.x() + frame.width() - screen.width(),
            2 * frame.y() + frame.height() - screen.height()};
}

bool Centred(const QRect& frame, QSize screen) {
    const QPoint off = HalfPixelsOffCentre(frame, screen);
    return std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
}

// Waits for the window manager to frame the window and for the window to
// settle; returns the frame as it then is.
std::optional<QRect> SettledFrame(WId window, int windowHeight) {
    const QSize screen = ScreenSize();
    QElapsedTimer waited;
    waited.start();
    std::optional<QRect> frame;
    while (waited.elapsed() < 5000) {
        QTest::qWait(50);
        frame = FrameOnScreen(window);
        if (frame && frame->height() > windowHeight && Centred(*frame, screen)) break;
    }
    return frame;
}

void ExpectCentredByItsFrame(WId window, int windowHeight) {
    const QSize screen = ScreenSize();
    ASSERT_FALSE(screen.isEmpty()) << "xwininfo could not read the screen";
    const std::optional<QRect> frame = SettledFrame(window, windowHeight);
    ASSERT_TRUE(frame) << "xwininfo could not read the window's frame";
    EXPECT_GT(frame->height(), windowHeight) << "the window manager put no title bar on it";
    const QPoint off = HalfPixelsOffCentre(*frame, screen);
    EXPECT_TRUE(Centred(*frame, screen))
        << "frame at " << frame->x() << "," << frame->y() << " size " << frame->width() << "x"
        << frame->height() << " on a " << screen.width() << "x" << screen.height()
        << " screen is off centre by " << off.x() / 2.0 << "," << off.y() / 2.0 << " px";
}

void ExpectCentredByItsFrame(QWidget& window) {
    ExpectCentredByItsFrame(window.winId(), window.height());
}

TEST(CentredByTheFrame, TheMainWindowAndTheAboutWindowAfterTheWindowManagerPlacedThem) {
    TApplicationForms forms;
    Form1->show();
    {
        SCOPED_TRACE("main window");
        ExpectCentredByItsFrame(*Form1);
    }

    // The user may move it away afterwards, and it stays there.
    const std::optional<QRect> before = FrameOnScreen(Form1->winId());
    Form1->move(20, 30);
    QTest::qWait(300);
    const std::optional<QRect> moved = FrameOnScreen(Form1->winId());
    ASSERT_TRUE(before && moved);
    EXPECT_NE(moved->topLeft(), before->topLeft()) << "a moved window is not pulled back";

    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE("About window, showing " + std::to_string(showing));
        QTimer::singleShot(0, Form2, [] {
            ExpectCentredByItsFrame(*Form2);
            Form2->move(40, 50);
            Form2->Button1Click();
        });
        Form1->MenuItem8->trigger();
    }
}

// Keeps every processor busy while it lives, as other programs do on a loaded
// machine.
class TBusyMachine {
  public:
    TBusyMachine() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            fSpinners.emplace_back([](std::stop_token stop) {
                volatile unsigned spin = 0;
                while (!stop.stop_requested()) spin = spin + 1;
            });
    }

  private:
    std::vector<std::jthread> fSpinners;
};

// The visible window of a started program, 0 when none shows in time.
WId WindowOfProcess(qint64 pid) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--sync"),
                   QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    if (!xdotool.waitForFinished(20000)) return 0;
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).split('\n').first().toULong();
}

// The program itself, started afresh each time: as a new program connects to
// the display, the window manager may report its frame as a 1x1 window while
// it builds it, and how far Qt has heard of the frame differs from start to
// start. 4 starts in 36 were seen off centre before.
TEST(CentredByTheFrame, TheProgramsMainWindowOnEveryStartOfABusyMachine) {
    const TBusyMachine busy;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (int start = 1; start <= 20; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VELMORA_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const WId window = WindowOfProcess(program.processId());
        ASSERT_NE(window, 0u) << "the program showed no window";
        const QString info = WindowInfo({QStringLiteral("-id"), QString::number(window)});
        ExpectCentredByItsFrame(
            window, static_cast<int>(Field(info, QStringLiteral("Height"), 10).value_or(0)));
        program.kill();
        program.waitForFinished(10000);
    }
}

}  // namespace
