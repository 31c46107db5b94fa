#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "HTMLHighlighter.h"
#include "KeyScript.h"
#include "RandomKeys.h"
#include "SearchPattern.h"

// The editing area repaints only the lines a change names. These tests show
// a shown area to the offscreen platform, run commands on it with the event
// loop painting between them, and check after each command that what the
// partial repaints left on screen is what painting the whole area draws.

namespace {

// Counts the paint events of every widget, so that a test can tell when the
// event loop has painted all that was asked for, and that grabbing the
// screen paints nothing.
class TPaintCount : public QObject {
  public:
    TPaintCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TPaintCount() override { QCoreApplication::instance()->removeEventFilter(this); }

    int Count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Count;
        return false;
    }
};

// Swallows the paint events of one widget, as a repaint that was never asked
// for would leave its pixels.
class TPaintBlocker : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

// The screen's copy of a window. The offscreen platform keeps each window's
// pixels in its backing store, which the repaints since the window was shown
// have drawn into, each only over the rectangles it was asked to update; the
// screen's grab copies that image as last flushed and draws nothing itself.
QImage ScreenOf(QWidget& window) {
    return window.windowHandle()
        ->screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same widget painted whole, now, into an image of its own.
QImage FullRepaintOf(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::optional<QPoint> FirstDifference(const QImage& a, const QImage& b) {
    const std::size_t rowBytes = static_cast<std::size_t>(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) == 0) continue;
        for (int x = 0;; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return QPoint(x, y);
    }
    return std::nullopt;
}

std::string HexColor(QRgb rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// A step the test takes: keys as TKeyArea writes them, or something done
// through the mouse, the scroll bars, the window frame or the clipboard.
struct TScreenStep {
    enum TKind {
        Keys,
        Clipboard,
        Resize,
        ScrollLines,
        ScrollColumns,
        Click,
        ShiftClick,
        DoubleClick,
        Compose,
        Commit
    };

    TKind Kind = Keys;
    std::string Text;  // keys, clipboard bytes, or composed or committed text
    TSelectionMode Shape = smNormal;
    int X = 0;  // width, scroll value or a point in the viewport
    int Y = 0;

    std::string Describe() const {
        std::ostringstream out;
        switch (Kind) {
            case Keys:
                return Text;
            case Clipboard: {
                static const char* const ShapeNames[] = {"normal", "column", "line"};
                out << "clipboard (" << ShapeNames[Shape] << ") \"";
                for (char c : Text) out << (c == '\n' ? std::string("\\n") : std::string(1, c));
                out << '"';
                break;
            }
            case Resize:
                out << "resize " << X << "x" << Y;
                break;
            case ScrollLines:
                out << "top line " << X;
                break;
            case ScrollColumns:
                out << "left column " << X;
                break;
            case Click:
            case ShiftClick:
            case DoubleClick: {
                static const char* const ClickNames[] = {"click", "shift-click", "double-click"};
                out << ClickNames[Kind - Click] << " at " << X << "," << Y;
                break;
            }
            case Compose:
                out << "compose \"" << Text << "\" cursor " << X;
                break;
            case Commit:
                out << "commit \"" << Text << "\"";
                break;
        }
        return out.str();
    }
};

std::string RandomLine(TRandom& random, int pieces) {
    std::string line;
    for (int i = 0; i < pieces; ++i) line += random.Pick(HtmlPieces);
    return line;
}

// Empty, shorter than any window, or longer than most; some lines run far
// past the right edge.
std::vector<std::string> RandomDocument(TRandom& random) {
    const int lineCounts[] = {0, random.Between(1, 5), random.Between(10, 80)};
    const int count = lineCounts[random.Below(3)];
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(RandomLine(
            random, random.Percent(10) ? random.Between(40, 150) : random.Between(0, 6)));
    return lines;
}

std::string RandomMultiLineText(TRandom& random) {
    std::string text;
    const int lines = random.Between(1, 5);
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text += '\n';
        text += RandomLine(random, random.Between(0, 4));
    }
    if (random.Percent(30)) text += '\n';
    return text;
}

TScreenStep KeyStep(std::string keys) { return {TScreenStep::Keys, std::move(keys)}; }

// The next few steps: most change text, the rest move the caret, select,
// scroll or resize, with the proportions a session of real editing has.
std::vector<TScreenStep> RandomSteps(TRandom& random) {
    const int roll = random.Below(100);
    if (roll < 22) return {KeyStep("[" + RandomTyping(random) + "]")};
    if (roll < 30) return {KeyStep(random.Percent(80) ? "Return" : "Ctrl+M")};
    if (roll < 45) return {KeyStep(random.Pick(DeletionKeys))};
    if (roll < 52) {
        static const TSelectionMode Shapes[] = {smNormal, smColumn, smLine};
        TScreenStep clipboard{TScreenStep::Clipboard, RandomMultiLineText(random),
                              random.Pick(Shapes)};
        return {clipboard, KeyStep(random.Percent(70) ? "Ctrl+V" : "Shift+Ins")};
    }
    if (roll < 55) return {KeyStep(random.Percent(70) ? "Ctrl+V" : "Shift+Ins")};
    if (roll < 61) {
        std::vector<TScreenStep> steps;
        for (int i = random.Between(1, 6); i > 0; --i)
            steps.push_back(KeyStep(random.Percent(60) ? "Ctrl+Z" : "Alt+Backspace"));
        for (int i = random.Between(0, 6); i > 0; --i)
            steps.push_back(KeyStep(random.Percent(60) ? "Ctrl+Shift+Z" : "Alt+Shift+Backspace"));
        return steps;
    }
    if (roll < 73) return {KeyStep(random.Pick(MovementKeys))};
    if (roll < 83) return {KeyStep(random.Pick(SelectionKeys))};
    if (roll < 86) return {KeyStep(random.Pick(OtherKeys))};
    if (roll < 88) {
        // An input method composing: shown over the caret's cells while
        // other steps may run, then committed or taken back.
        static const char* const Composed[] = {"п", "при", "中文", "x\xCC\x81y", ""};
        const std::string text = random.Pick(Composed);
        const int units = static_cast<int>(QString::fromStdString(text).size());
        TScreenStep compose{TScreenStep::Compose, text, smNormal, random.Between(0, units)};
        if (random.Percent(40)) return {compose};
        return {compose, {TScreenStep::Commit, random.Percent(50) ? text : std::string()}};
    }
    if (roll < 91) {
        static const TScreenStep::TKind Clicks[] = {TScreenStep::Click, TScreenStep::ShiftClick,
                                                    TScreenStep::DoubleClick};
        return {{random.Pick(Clicks), {}, smNormal, random.Below(1000), random.Below(1000)}};
    }
    if (roll < 96) {
        const bool lines = random.Percent(50);
        return {{lines ? TScreenStep::ScrollLines : TScreenStep::ScrollColumns,
                 {},
                 smNormal,
                 random.Below(lines ? 100 : 700)}};
    }
    return {{TScreenStep::Resize, {}, smNormal, random.Between(160, 760), random.Between(90, 520)}};
}

// A shown, focused editing area with the HTML highlighter, as its own window.
class TShownArea {
  public:
    explicit TShownArea(const std::vector<std::string>& lines, QSize size) : fKeys(lines) {
        // What earlier tests copied would make a paste's result depend on
        // which tests ran before, and a seed would not replay alone.
        QApplication::clipboard()->clear();
        TEditArea& area = fKeys.area;
        area.SetHighlighter(&fHtml);
        area.resize(size);
        area.show();
        QApplication::setActiveWindow(&area);
        area.setFocus();
        fReady = QTest::qWaitForWindowActive(&area) && area.hasFocus();
        Settle();
    }
    ~TShownArea() { fKeys.area.SetHighlighter(nullptr); }

    // Whether the window was shown and took the focus, so the caret shows.
    bool Ready() const { return fReady; }
    TEditArea& Area() { return fKeys.area; }
    const TPaintCount& Paints() const { return fPaints; }

    void Run(const TScreenStep& step) {
        TEditArea& area = fKeys.area;
        QWidget* viewport = area.viewport();
        const QPoint point(step.X % std::max(1, viewport->width()),
                           step.Y % std::max(1, viewport->height()));
        switch (step.Kind) {
            case TScreenStep::Keys:
                fKeys.Step(step.Text);
                break;
            case TScreenStep::Clipboard:
                CopyToClipboard({step.Text, step.Shape});
                break;
            case TScreenStep::Resize:
                area.resize(step.X, step.Y);
                break;
            case TScreenStep::ScrollLines:
                area.verticalScrollBar()->setValue(step.X);
                break;
            case TScreenStep::ScrollColumns:
                area.horizontalScrollBar()->setValue(step.X);
                break;
            case TScreenStep::Click:
                QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
                break;
            case TScreenStep::ShiftClick:
                QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, point);
                break;
            case TScreenStep::DoubleClick:
                QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
                break;
            case TScreenStep::Compose:
            case TScreenStep::Commit: {
                const QString text = QString::fromStdString(step.Text);
                QList<QInputMethodEvent::Attribute> cursor;
                if (step.Kind == TScreenStep::Compose)
                    cursor.append({QInputMethodEvent::Cursor, step.X, 1, {}});
                QInputMethodEvent event(step.Kind == TScreenStep::Compose ? text : QString(),
                                        cursor);
                if (step.Kind == TScreenStep::Commit) event.setCommitString(text);
                QCoreApplication::sendEvent(&area, &event);
                break;
            }
        }
        Settle();
    }

    // Paints what the area asked for, as the event loop does between two key
    // presses. A paint may ask for more, as a bracket pair found only while
    // painting does, so rounds go on until one paints nothing.
    void Settle() {
        for (int round = 0; round < 10; ++round) {
            const int before = fPaints.Count;
            QCoreApplication::processEvents();
            if (fPaints.Count == before) return;
        }
    }

    // Where the screen differs from a full repaint, in words; empty when it
    // does not. With saveAs, both images of a difference are saved among the
    // temporary files, to be looked at.
    std::string ScreenDifference(const std::string& saveAs = {}) {
        TEditArea& area = fKeys.area;
        const QImage screen = ScreenOf(area);
        const QImage full = FullRepaintOf(area);
        std::ostringstream out;
        if (screen.size() != full.size()) {
            out << "the screen is " << screen.width() << "x" << screen.height()
                << ", a full repaint " << full.width() << "x" << full.height();
        } else if (const std::optional<QPoint> at = FirstDifference(screen, full)) {
            const QPoint inViewport = area.viewport()->mapFrom(&area, *at);
            out << "first differing row " << at->y() << " (x " << at->x() << ", screen "
                << HexColor(screen.pixel(*at)) << ", full repaint " << HexColor(full.pixel(*at))
                << ")";
            if (area.viewport()->rect().contains(inViewport))
                out << ", document line " << area.TopLine() + inViewport.y() / area.LineHeight();
        } else {
            return {};
        }
        if (saveAs.empty()) return out.str();
        const QString base = QDir::temp().filePath(QString::fromStdString("velmora-" + saveAs));
        if (screen.save(base + "-screen.png") && full.save(base + "-full.png"))
            out << "; images in " << base.toStdString() << "-{screen,full}.png";
        return out.str();
    }

  private:
    TPaintCount fPaints;
    THTMLHighlighter fHtml{nullptr};
    TKeyArea fKeys;
    bool fReady = false;
};

// Seeds whose sessions run with the search marks on: a literal kept within
// lines, a pasted one across two, and regular expressions that run across
// lines, so that an edit moves marks on lines it did not touch.
struct TMarkedSeed {
    std::uint32_t Seed;
    const char* Pattern;
    TSearchOptions Options;
};

const TMarkedSeed MarkedSeeds[] = {
    {17, "<b", {true, false, false}},
    {18, ">\r\n<", {}},
    {19, "<[^>]*>", {false, false, true}},
    {20, "=\"[^\"]*\"", {false, false, true}},
};

std::shared_ptr<const TSearchPattern> MarksOfSeed(std::uint32_t seed) {
    for (const TMarkedSeed& marked : MarkedSeeds)
        if (marked.Seed == seed)
            return std::make_shared<TSearchPattern>(marked.Pattern, marked.Options,
                                                    TTextEncoding::Utf8);
    return nullptr;
}

// Runs one seed's session; on the first step after which the screen differs
// from a full repaint, fails naming the seed, the step and the steps before.
void RunSession(std::uint32_t seed, int stepCount) {
    TRandom random(seed);
    const std::vector<std::string> lines = RandomDocument(random);
    TShownArea shown(lines, QSize(random.Between(200, 700), random.Between(120, 480)));
    ASSERT_TRUE(shown.Ready()) << "seed " << seed << ": the area was not shown with the focus";
    shown.Area().SetSearchMarks(MarksOfSeed(seed));
    shown.Settle();
    std::deque<std::string> recent;
    for (int step = 1; step <= stepCount;) {
        for (const TScreenStep& each : RandomSteps(random)) {
            const std::string command = each.Describe();
            shown.Run(each);
            const std::string difference = shown.ScreenDifference("seed" + std::to_string(seed) +
                                                                  "-step" + std::to_string(step));
            if (!difference.empty()) {
                std::string before;
                for (const std::string& earlier : recent) before += "\n    " + earlier;
                FAIL() << "seed " << seed << ", step " << step << " (" << command
                       << "): the screen differs from a full repaint: " << difference
                       << "\n  document of " << lines.size()
                       << " lines; the steps just before:" << before;
            }
            recent.push_back(command);
            if (recent.size() > 12) recent.pop_front();
            ++step;
        }
    }
}

TEST(EditAreaScreen, GrabbingTheScreenShowsAMissedRepaintAndPaintsNothing) {
    TShownArea shown({"<b>one</b>", "two"}, QSize(400, 200));
    ASSERT_TRUE(shown.Ready());
    ASSERT_EQ(shown.ScreenDifference("harness-start"), "");

    TPaintBlocker blocker;
    shown.Area().viewport()->installEventFilter(&blocker);
    shown.Run(KeyStep("[<!--]"));
    shown.Area().viewport()->removeEventFilter(&blocker);
    const int paints = shown.Paints().Count;
    ScreenOf(shown.Area());
    EXPECT_EQ(shown.Paints().Count, paints) << "the screen's grab must not paint";
    EXPECT_NE(shown.ScreenDifference(), "")
        << "typing that was never painted must show as a difference";

    shown.Area().viewport()->update();
    shown.Settle();
    EXPECT_EQ(shown.ScreenDifference("harness-repainted"), "");
}

TEST(EditAreaScreen, SettingOrClearingTheSearchMarksRepaintsThem) {
    TShownArea shown({"<b>one</b>", "two <b>"}, QSize(400, 200));
    ASSERT_TRUE(shown.Ready());
    const std::shared_ptr<const TSearchPattern> pattern =
        std::make_shared<TSearchPattern>("<b", TSearchOptions{}, TTextEncoding::Utf8);
    for (const std::shared_ptr<const TSearchPattern>& marks : {pattern, {}}) {
        SCOPED_TRACE(marks ? "set" : "cleared");
        shown.Area().SetSearchMarks(marks);
        shown.Settle();
        EXPECT_EQ(shown.ScreenDifference("marks"), "");
    }
}

// Keys that once left stale pixels, each on a small document.
struct TScreenCase {
    const char* name;
    std::vector<std::string> lines;
    const char* keys;
};

const TScreenCase ScreenCases[] = {
    {"a bookmark digit on an empty line repainted alone", {"a", "", "b"}, "Down Ctrl+Shift+# Ins"},
};

TEST(EditAreaScreen, KeysThatOnceLeftStalePixels) {
    for (const TScreenCase& c : ScreenCases) {
        SCOPED_TRACE(c.name);
        TShownArea shown(c.lines, QSize(300, 160));
        ASSERT_TRUE(shown.Ready());
        for (const std::string& keys : TKeyArea::Steps(c.keys)) {
            shown.Run(KeyStep(keys));
            EXPECT_EQ(shown.ScreenDifference("case"), "") << "after " << keys;
        }
    }
}

std::optional<std::uint32_t> SeedFromEnvironment() {
    bool ok = false;
    const int seed = qEnvironmentVariableIntValue("VELMORA_SCREEN_SEED", &ok);
    if (!ok) return std::nullopt;
    return static_cast<std::uint32_t>(seed);
}

// Seeds run in turn, each on its own document and window. Set
// VELMORA_SCREEN_SEED to run only that seed, VELMORA_SCREEN_STEPS to run
// another number of steps.
TEST(EditAreaScreen, PartialRepaintsLeaveWhatAFullRepaintDraws) {
    bool ok = false;
    int steps = qEnvironmentVariableIntValue("VELMORA_SCREEN_STEPS", &ok);
    if (!ok) steps = 250;
    if (const std::optional<std::uint32_t> seed = SeedFromEnvironment())
        return RunSession(*seed, steps);
    for (std::uint32_t seed = 1; seed <= 16; ++seed) RunSession(seed, steps);
    for (const TMarkedSeed& marked : MarkedSeeds) RunSession(marked.Seed, steps);
}

}  // namespace
