/*
 * Presses keys in an editing area and checks the accessibility events that result.
 * TAccessibilityLog collects them in a static list, which tests take either as short strings for
 * comparison with a table or as events for Replay. Replay applies them to a copy of the text as
 * last read, so that the copy can be compared with the document after every command. Positions
 * count characters over the whole text, with one for each line break. Apart from the test of
 * silence, a test reads the text once before pressing keys, because the area tells nothing until
 * it has been read.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "KeyScript.h"
#include "LineUnits.h"

// The events the editing area sends a screen reader. They go out only while
// the platform's accessibility is active, which the offscreen platform
// cannot be; on an X display it can.

namespace {

// One event the area sent, as a screen reader receives it.
struct TToldEvent {
    QAccessible::Event Type;
    int Position = 0;
    QString Text = {};
    // Set for a selection only, whose start is in Position.
    int End = 0;

    // As "insert 1 x", "remove 2 \n", "caret 3", "selection 0 2" or
    // "whole", for tables of expected events.
    std::string Written() const {
        switch (Type) {
            case QAccessible::TextInserted:
                return "insert " + std::to_string(Position) + " " + Text.toStdString();
            case QAccessible::TextRemoved:
                return "remove " + std::to_string(Position) + " " + Text.toStdString();
            case QAccessible::TextCaretMoved:
                return "caret " + std::to_string(Position);
            case QAccessible::TextSelectionChanged:
                return "selection " + std::to_string(Position) + " " + std::to_string(End);
            // Record keeps just five event types, so what is left here is a change of the whole
            // content.
            default:
                return "whole";
        }
    }
};

// The events the area sends, caught instead of handed to the accessibility
// bus. Qt joins the bus a moment after start-up, and only then is
// accessibility on.
class TAccessibilityLog {
  public:
    TAccessibilityLog() {
        // The list is static and outlives each log, so events left by an earlier one are dropped
        // here.
        fEvents.clear();
        fPrevious = QAccessible::installUpdateHandler(&Record);
        QElapsedTimer waited;
        // Waiting runs the event loop, which joining the bus needs. After ten seconds it gives up
        // without failing, so each test asserts that accessibility is active.
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 10000) QTest::qWait(20);
    }
    ~TAccessibilityLog() { QAccessible::installUpdateHandler(fPrevious); }
    // Empties the list as well, so the next call returns just the events sent since this one.
    std::vector<TToldEvent> Take() { return std::exchange(fEvents, {}); }
    std::vector<std::string> TakeWritten() {
        std::vector<std::string> written;
        for (const TToldEvent& event : Take()) written.push_back(event.Written());
        return written;
    }

  private:
    // Static because Qt takes a plain function pointer as its handler, with no object to carry;
    // hence the static list too. Event types not listed are ignored.
    static void Record(QAccessibleEvent* event) {
        switch (event->type()) {
            case QAccessible::TextInserted: {
                const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
                fEvents.push_back(
                    {event->type(), inserted->changePosition(), inserted->textInserted()});
                break;
            }
            case QAccessible::TextRemoved: {
                const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
                fEvents.push_back(
                    {event->type(), removed->changePosition(), removed->textRemoved()});
                break;
            }
            case QAccessible::TextCaretMoved:
                fEvents.push_back(
                    {event->type(),
                     static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()});
                break;
            case QAccessible::TextSelectionChanged: {
                const auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
                fEvents.push_back(
                    {event->type(), selected->selectionStart(), {}, selected->selectionEnd()});
                break;
            }
            case QAccessible::DocumentContentChanged:
                fEvents.push_back({event->type()});
                break;
            default:
                break;
        }
    }

    static inline std::vector<TToldEvent> fEvents;
    QAccessible::UpdateHandler fPrevious = nullptr;
};

// Null when the area has no accessible interface or that interface offers no text, so tests assert
// the result before using it.
QAccessibleTextInterface* TextOf(TEditArea& area) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&area);
    return accessible ? accessible->textInterface() : nullptr;
}

QString Joined(const TLineStore& lines) {
    QStringList joined;
    for (const std::string& line : LinesOf(lines)) joined.append(QString::fromStdString(line));
    // Breaks stand between lines and none follows the last: "ab" and "cd" give five characters,
    // with "c" at position 3.
    return joined.join(QLatin1Char('\n'));
}

struct EventCase {
    const char* name;
    std::vector<std::string> lines;
    // Caret places are a line and a byte within it, whereas the expected events count characters:
    // byte 4 after two Cyrillic letters is character 2.
    TSel start;
    const char* keys;
    std::vector<std::string> events;
};

TEST(AccessibilityEvents, EditsAndCaretMovesAreToldAsAScreenReaderFollowsThem) {
    // In "ab\ncd" the break is at 2. Deleting the last line leaves "ab", so the break before it
    // goes too: "remove 2 \ncd". With stray bytes, D0 and B0 each read as a replacement character
    // until the "x" between them goes; then they form one letter, so all three characters are
    // removed and one is inserted.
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
        {"typing after an emoji counts it one character",
         {"\xF0\x9F\x98\x80"},
         {{0, 4}},
         "[x]",
         {"insert 1 x", "caret 2"}},
        {"Backspace removes a character beyond the basic plane",
         {"a\xF0\x9F\x98\x80"},
         {{0, 5}},
         "Backspace",
         {"remove 1 \xF0\x9F\x98\x80", "caret 1"}},
        {"deleting between stray bytes tells the character they join into",
         {"\xD0x\xB0"},
         {{0, 1}},
         "Del",
         {"remove 0 \xEF\xBF\xBDx\xEF\xBF\xBD", "insert 0 \xD0\xB0", "caret 0"}},
        {"undoing a paragraph's break",
         {"ab", "cd"},
         {{0, 1}},
         "Return Ctrl+Z",
         {"insert 1 \n", "caret 2", "remove 1 \n", "caret 1"}},
        {"a caret move", {"ab", "cd"}, {{0, 0}}, "Down", {"caret 3"}},
        {"a selection", {"ab", "cd"}, {{0, 0}}, "Shift+Right", {"caret 1", "selection 0 1"}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyArea a(c.lines);
        a.Select(c.start);
        // Made after the selection is set, so the events of setting up are not in the log.
        TAccessibilityLog log;
        ASSERT_TRUE(QAccessible::isActive())
            << "no accessibility bus; run under with-display.sh --atspi";
        ASSERT_TRUE(TextOf(a.area));
        // The result is not needed: this is the read that makes the area start telling its
        // changes.
        TextOf(a.area)->characterCount();
        a.Press(c.keys);
        EXPECT_EQ(log.TakeWritten(), c.events);
        QAccessibleTextInterface* text = TextOf(a.area);
        EXPECT_EQ(text->text(0, text->characterCount()), Joined(a.area.Lines()))
            << "the text read after the edit is the document's";
    }
}

// The text interface is never asked for here, so the edit and the caret move must both leave the
// log empty.
TEST(AccessibilityEvents, NothingIsToldBeforeAScreenReaderReads) {
    TKeyArea a({"ab"});
    TAccessibilityLog log;
    ASSERT_TRUE(QAccessible::isActive());
    a.Press("[x] Right");
    EXPECT_EQ(log.TakeWritten(), std::vector<std::string>{});
}

// The document's lines as assistive technology should read them.
QList<uint> CharsOf(const TLineStore& lines) {
    QString text;
    // At least one pass, so an empty store reads as one empty line.
    for (int line = 0; line < std::max(1, lines.Count()); ++line) {
        if (line > 0) text += QLatin1Char('\n');
        text += TextOfBytes(lines.GetLine(line), lines.Encoding());
    }
    // One element per character: an emoji is two units in a QString but one here, as in the
    // positions told.
    return text.toUcs4();
}

// Applies told events, in order, to the text as a screen reader last read it.
void Replay(const std::vector<TToldEvent>& events, QAccessibleTextInterface& text,
            QList<uint>& told) {
    for (const TToldEvent& event : events) {
        const QList<uint> chars = event.Text.toUcs4();
        if (event.Type == QAccessible::DocumentContentChanged) {
            // This event carries no text, so the copy is read afresh, as a screen reader would
            // have to do.
            told = text.text(0, text.characterCount()).toUcs4();
        } else if (event.Type == QAccessible::TextRemoved) {
            // A failed assertion leaves only Replay; the caller's comparison with the document
            // then sees the copy as it stood. Caret and selection events match no branch and
            // change nothing.
            ASSERT_LE(event.Position + chars.size(), told.size());
            ASSERT_EQ(told.mid(event.Position, chars.size()), chars)
                << "removed at the wrong place";
            told.remove(event.Position, chars.size());
        } else if (event.Type == QAccessible::TextInserted) {
            ASSERT_LE(event.Position, told.size());
            // Each character goes one place after the last, which keeps their order: "xy" inserted
            // at 2 puts "x" at 2 and "y" at 3.
            for (qsizetype i = 0; i < chars.size(); ++i) told.insert(event.Position + i, chars[i]);
        }
    }
}

// Random commands on text with emoji, CJK and stray bytes: replaying what
// each one told on the text before it gives the document's text, and so
// does reading the text afresh.
TEST(AccessibilityEvents, ReplayingWhatEachCommandToldGivesTheDocumentsText) {
    // Stray bytes around letters: deleting a letter may join them into one.
    TKeyArea a({"ab \xF0\x9F\x98\x80 cd", "\xD0x\xB0\xD0y\xB0\xE4\xB8z\xAD \xE4\xB8\xAD", "",
                "\xF0\x9F\x98w\x80\xD1v\x8D", "end"});
    TAccessibilityLog log;
    ASSERT_TRUE(QAccessible::isActive());
    QAccessibleTextInterface* text = TextOf(a.area);
    ASSERT_TRUE(text);
    // The starting copy, and also the first read, without which no events would come to replay.
    QList<uint> told = text->text(0, text->characterCount()).toUcs4();
    const char* const keys[] = {"[x]",         "[\xD0\xB6]",   "[\xF0\x9F\x98\x80]",
                                "Return",      "Backspace",    "Del",
                                "Ctrl+Z",      "Ctrl+Shift+Z", "Ctrl+Y",
                                "Shift+Right", "Shift+Down",   "Left",
                                "Right",       "Up",           "Down",
                                "End",         "Home",         "Tab",
                                "Ctrl+X",      "Ctrl+V"};
    // A fixed seed gives the same keys on every run, so the step number in a failure's trace leads
    // back to the same command.
    std::mt19937 random(7);
    for (int step = 0; step < 1000; ++step) {
        const char* key = keys[random() % std::size(keys)];
        SCOPED_TRACE(std::to_string(step) + ": " + key);
        a.Press(key);
        // The copy carries over from step to step, so an edit told wrongly shows up at once and
        // the assertions below stop the run there.
        Replay(log.Take(), *text, told);
        const QList<uint> document = CharsOf(a.area.Lines());
        // This checks the events; the two after it check the interface's own count and text, which
        // could be wrong while the events are right.
        ASSERT_EQ(told, document);
        ASSERT_EQ(text->characterCount(), document.size());
        ASSERT_EQ(text->text(0, text->characterCount()).toUcs4(), document);
    }
}

TEST(AccessibilityEvents, AnEditTooLargeToTellIsToldAsAChangeOfTheWholeText) {
    TKeyArea a({"ab"});
    TAccessibilityLog log;
    ASSERT_TRUE(QAccessible::isActive());
    ASSERT_TRUE(TextOf(a.area));
    TextOf(a.area)->characterCount();
    // 2,097,152 characters, pasted before the "ab" that is already there. The caret ends right
    // after them, at that same number, and the whole text is two characters longer.
    const int pasted = 1 << 21;
    QGuiApplication::clipboard()->setText(QString(pasted, QLatin1Char('x')));
    a.Press("Ctrl+V");
    // One "whole" takes the place of an insertion carrying the pasted text, but the caret's move
    // is still told after it.
    EXPECT_EQ(log.TakeWritten(),
              (std::vector<std::string>{"whole", "caret " + std::to_string(pasted)}));
    EXPECT_EQ(TextOf(a.area)->characterCount(), pasted + 2);
}

}  // namespace
