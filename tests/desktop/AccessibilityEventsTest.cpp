#include <gtest/gtest.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <vector>

#include "KeyScript.h"

// The events the editing area sends a screen reader. They go out only while
// the platform's accessibility is active, which the offscreen platform
// cannot be; on an X display it can.

namespace {

// The events the area sends, as "insert 1 x", "remove 2 \n", "caret 3" and
// "selection 0 2", instead of handing them to the accessibility bus. Qt
// joins the bus a moment after start-up, and only then is accessibility on.
class TAccessibilityLog {
  public:
    TAccessibilityLog() {
        fEvents.clear();
        fPrevious = QAccessible::installUpdateHandler(&Record);
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 10000) QTest::qWait(20);
    }
    ~TAccessibilityLog() { QAccessible::installUpdateHandler(fPrevious); }
    std::vector<std::string> Take() { return std::exchange(fEvents, {}); }

  private:
    static void Record(QAccessibleEvent* event) {
        switch (event->type()) {
            case QAccessible::TextInserted: {
                const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
                fEvents.push_back("insert " + std::to_string(inserted->changePosition()) + " " +
                                  inserted->textInserted().toStdString());
                break;
            }
            case QAccessible::TextRemoved: {
                const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
                fEvents.push_back("remove " + std::to_string(removed->changePosition()) + " " +
                                  removed->textRemoved().toStdString());
                break;
            }
            case QAccessible::TextCaretMoved:
                fEvents.push_back(
                    "caret " +
                    std::to_string(
                        static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()));
                break;
            case QAccessible::TextSelectionChanged: {
                const auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
                fEvents.push_back("selection " + std::to_string(selected->selectionStart()) + " " +
                                  std::to_string(selected->selectionEnd()));
                break;
            }
            default:
                break;
        }
    }

    static inline std::vector<std::string> fEvents;
    QAccessible::UpdateHandler fPrevious = nullptr;
};

QAccessibleTextInterface* TextOf(TEditArea& area) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&area);
    return accessible ? accessible->textInterface() : nullptr;
}

QString Joined(const TLineStore& lines) {
    QStringList joined;
    for (const std::string& line : LinesOf(lines)) joined.append(QString::fromStdString(line));
    return joined.join(QLatin1Char('\n'));
}

struct EventCase {
    const char* name;
    std::vector<std::string> lines;
    TSel start;
    const char* keys;
    std::vector<std::string> events;
};

TEST(AccessibilityEvents, EditsAndCaretMovesAreToldAsAScreenReaderFollowsThem) {
    const EventCase cases[] = {
        {"typing", {"ab", "cd"}, {{0, 1}}, "[x]", {"insert 1 x", "caret 2"}},
        {"typing Cyrillic counts characters",
         {"\xD0\xB0\xD0\xB1"},
         {{0, 4}},
         "[в]",
         {"insert 2 в", "caret 3"}},
        {"Backspace at a line's start removes the break",
         {"ab", "cd"},
         {{1, 0}},
         "Backspace",
         {"remove 2 \n", "caret 2"}},
        {"Enter inserts one", {"ab", "cd"}, {{0, 1}}, "Return", {"insert 1 \n", "caret 2"}},
        {"deleting the last line takes the break before it",
         {"ab", "cd"},
         {{1, 1}},
         "Ctrl+Y",
         {"remove 2 \ncd", "caret 0"}},
        {"deleting the first line takes its own break",
         {"ab", "cd"},
         {{0, 1}},
         "Ctrl+Y",
         {"remove 0 ab\n", "caret 0"}},
        {"typing over a selection",
         {"ab", "cd"},
         {{0, 0}, {1, 2}},
         "[z]",
         {"remove 0 ab\ncd", "insert 0 z", "caret 1", "selection 1 1"}},
        {"a caret move", {"ab", "cd"}, {{0, 0}}, "Down", {"caret 3"}},
        {"a selection", {"ab", "cd"}, {{0, 0}}, "Shift+Right", {"caret 1", "selection 0 1"}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a(c.lines);
        a.Select(c.start);
        TAccessibilityLog log;
        ASSERT_TRUE(QAccessible::isActive())
            << "no accessibility bus; run under with-display.sh --atspi";
        ASSERT_TRUE(TextOf(a.area));
        TextOf(a.area)->characterCount();
        a.Press(c.keys);
        EXPECT_EQ(log.Take(), c.events);
        QAccessibleTextInterface* text = TextOf(a.area);
        EXPECT_EQ(text->text(0, text->characterCount()), Joined(a.area.Lines()))
            << "the text read after the edit is the document's";
    }
}

TEST(AccessibilityEvents, NothingIsToldBeforeAScreenReaderReads) {
    TKeyArea a({"ab"});
    TAccessibilityLog log;
    ASSERT_TRUE(QAccessible::isActive());
    a.Press("[x] Right");
    EXPECT_EQ(log.Take(), std::vector<std::string>{});
}

}  // namespace
