/*
 * Drives a TEditArea with real Qt key events and direct buffer calls, then checks the stored
 * bytes, the caret, the lines scanned by the highlighter and what is painted. Area wraps a widget
 * that is not shown and logs the line ranges reported for repainting; ScannedArea adds a
 * highlighter that logs the lines it starts, and FocusedArea shows a real window for the caret
 * tests. Painting is checked in two ways, both set off by grab(): through the runs reported to
 * OnPaintRun, and through the pixels of the grabbed image. A highlighter has to outlive its use by
 * the area, so tests detach it before it goes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "CoordPrinter.h"
#include "EditArea.h"
#include "EditFont.h"
#include "EditPainter.h"
#include "HTMLHighlighter.h"
#include "Utf8Line.h"

namespace {

// Copies the lines into strings of their own, so the result keeps its value when the store is
// edited later. An empty store gives an empty vector, which differs from a store with one empty
// line.
std::vector<std::string> LinesOf(const TLineStore& store) {
    std::vector<std::string> lines;
    for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.GetLine(i));
    return lines;
}

// The HTML highlighter with a log of the lines it is asked to start, which,
// while nothing paints, are the lines scanned.
class TRecordingHighlighter final : public TCustomHighlighter {
  public:
    TRecordingHighlighter() : TCustomHighlighter(nullptr), fHtml(nullptr) {}

    // Hands over the log and empties it in one step, so a call reports the lines started since the
    // call before. Being a set, it does not tell how often or in what order a line was started.
    std::set<int> TakeStarted() { return std::exchange(fStarted, {}); }

    // From here on the calls go straight to the HTML highlighter, so the area sees its real
    // tokens, attributes and ranges; StartLine alone does something more.
    int AttributeCount() const override { return fHtml.AttributeCount(); }
    THighlighterAttributes* AttributeAt(int index) const override {
        return fHtml.AttributeAt(index);
    }
    THighlighterAttributes* DefaultAttribute(int category) const override {
        return fHtml.DefaultAttribute(category);
    }
    TCharSet IdentifierChars() const override { return fHtml.IdentifierChars(); }
    bool AtLineEnd() const override { return fHtml.AtLineEnd(); }
    TRange CurrentRange() const override { return fHtml.CurrentRange(); }
    std::string TokenText() const override { return fHtml.TokenText(); }
    std::string_view TokenSpan() const override { return fHtml.TokenSpan(); }
    THighlighterAttributes* TokenAttribute() const override { return fHtml.TokenAttribute(); }
    int TokenKind() const override { return fHtml.TokenKind(); }
    int TokenStart() const override { return fHtml.TokenStart(); }
    void NextToken() override { fHtml.NextToken(); }
    void StartLine(const char* lineText, int lineIndex) override {
        // Painting starts lines as well, so a test has to take the log before it grabs the
        // viewport.
        fStarted.insert(lineIndex);
        fHtml.StartLine(lineText, lineIndex);
    }
    void ApplyRange(TRange range) override { fHtml.ApplyRange(range); }
    void ClearRange() override { fHtml.ClearRange(); }

  private:
    THTMLHighlighter fHtml;
    std::set<int> fStarted;
};

// Both ends are included, so Span(6, 7) is {6, 7}; a first greater than last gives an empty set.
std::set<int> Span(int first, int last) {
    std::set<int> lines;
    for (int i = first; i <= last; ++i) lines.insert(i);
    return lines;
}

// An editing area that is never shown, so nothing paints unless a test asks.
struct Area {
    // The lines and the size are set before the callback, so repainted does not record the setup.
    // The callback captures this, so an Area has to stay at the address where it was built.
    explicit Area(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) area.Lines().Add(line);
        area.resize(480, 296);
        area.OnLinesInvalidated = [this](int first, int last) {
            repainted.push_back({first, last});
        };
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&area, key, modifiers);
    }
    // One real key press per character, carrying the character as its text,
    // as a keyboard of any layout delivers it.
    void Type(const char* utf8) {
        // Goes by UTF-16 units, so a character outside the Basic Multilingual Plane would arrive
        // as two key presses. The key code is the upper case letter, as Qt numbers its letter
        // keys, while the text keeps the case that was asked for.
        for (QChar c : QString::fromUtf8(utf8))
            QTest::sendKeyEvent(QTest::Click, &area, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }

    TEditArea area;
    std::vector<std::pair<int, int>> repainted;
};

TEST(EditAreaKeys, TypingLineBreaksAndDeletionFromRealKeys) {
    Area a({"  <p>"});
    a.Key(Qt::Key_End);
    // The new line takes over the two blanks of indent, and Ctrl+M does the same below, which is
    // why both expected lines start with blanks.
    a.Key(Qt::Key_Return);
    a.Type("ab");
    a.Key(Qt::Key_M, Qt::ControlModifier);
    a.Type("cd");
    // Puts the caret between c and d, so that Backspace takes the c and Delete the d, leaving just
    // the indent.
    a.Key(Qt::Key_Left);
    a.Key(Qt::Key_Backspace);
    a.Key(Qt::Key_Delete);
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"  <p>", "  ab", "  "}));
    a.Key(Qt::Key_Home, Qt::ControlModifier);
    a.Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(a.area.Buffer().SelectedText(), "  <p>\n") << "Shift+Down selects the line";
}

TEST(EditAreaKeys, UndoAndRedoTypingAndLineBreaks) {
    Area a({""});
    // The typing makes three undo steps: the run "<b>", the line break and the run "hi". The three
    // undo keys below take them back in reverse order, and the three redo keys restore them with
    // the caret after "hi".
    a.Type("<b>");
    a.Key(Qt::Key_Return);
    a.Type("hi");
    const std::vector<std::string> typed{"<b>", "hi"};
    ASSERT_EQ(LinesOf(a.area.Lines()), typed);

    a.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"<b>", ""}));
    a.Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"<b>"}));
    a.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{""}));

    a.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    a.Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    a.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(LinesOf(a.area.Lines()), typed);
    EXPECT_EQ(a.area.Buffer().Caret(), (TBufferCoord{1, 2}));
}

TEST(EditAreaKeys, CyrillicTypingIsStoredAsUtf8) {
    Area a({""});
    a.Type("<p>привет</p>");
    EXPECT_EQ(a.area.Lines().GetLine(0), "<p>\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</p>");
    // Four steps left pass the four characters of the closing tag, so Backspace meets the last
    // Cyrillic letter and has to remove both its bytes, D1 and 82.
    a.Key(Qt::Key_Left);
    a.Key(Qt::Key_Left);
    a.Key(Qt::Key_Left);
    a.Key(Qt::Key_Left);
    a.Key(Qt::Key_Backspace);
    EXPECT_EQ(a.area.Lines().GetLine(0), "<p>\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5</p>")
        << "one backspace takes one whole letter";
}

TEST(EditAreaKeys, StrayByteIsKeptWhileItsLineIsEdited) {
    // The literal is split because a hex escape runs on as long as hex digits follow, and b is
    // one. The line holds the four bytes a, FF, b and C3.
    Area a(
        {"a\xFF"
         "b\xC3"});
    a.Key(Qt::Key_End);
    a.Type("z");
    a.Key(Qt::Key_Home);
    a.Key(Qt::Key_Right);
    a.Key(Qt::Key_Right);
    EXPECT_EQ(a.area.Buffer().Caret(), (TBufferCoord{0, 2})) << "the stray byte is one step";
    // Removes the b between the two stray bytes; the Cyrillic letter typed next goes in its place,
    // and neither FF nor C3 is changed or joined with its new neighbours.
    a.Key(Qt::Key_Delete);
    a.Type("\xD0\xB6");
    EXPECT_EQ(a.area.Lines().GetLine(0), "a\xFF\xD0\xB6\xC3z");
}

TEST(EditAreaKeys, CutAndPasteKeepStrayBytesExactly) {
    // FE and FF do not occur in UTF-8, and D0 is a lead byte without its second byte, so a round
    // trip through plain Unicode text could not bring this line back.
    const std::string line = "<td>\xFE\xFFx\xD0</td>";
    Area a({line, "next"});
    // Selects the line together with its break, so the cut leaves no empty line behind and the
    // paste at the end yields the line and an empty one after it.
    a.Key(Qt::Key_Down, Qt::ShiftModifier);
    a.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(a.area.Lines()), std::vector<std::string>{"next"});
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->text().toUtf8().isValidUtf8()) << "other programs get UTF-8";

    a.Key(Qt::Key_End, Qt::ControlModifier);
    a.Key(Qt::Key_Return);
    a.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(a.area.Lines()), (std::vector<std::string>{"next", line, ""}));
}

TEST(EditAreaKeys, ClearingTheStoreForgetsHistoryAndGoesHome) {
    Area a({"one", "two"});
    a.Key(Qt::Key_End, Qt::ControlModifier);
    a.Type("x");
    // Selects the typed x, so that there is a selection, a moved caret and an undo step for Clear
    // to drop.
    a.Key(Qt::Key_Left, Qt::ShiftModifier);
    a.area.Lines().Clear();
    EXPECT_EQ(a.area.Buffer().Caret(), (TBufferCoord{0, 0}));
    EXPECT_TRUE(a.area.Buffer().Selection().IsEmpty());
    EXPECT_EQ(a.area.TopLine(), 0);
    a.Key(Qt::Key_Z, Qt::ControlModifier);
    // Undoing the typing would have brought lines back; a count of 0 shows that the history went
    // with the text.
    EXPECT_EQ(a.area.Lines().Count(), 0) << "nothing left to undo";
}

TEST(EditAreaKeys, PageDownMovesCaretAndViewByAWindow) {
    // Far more lines than fit in the window, so the page down is not cut short by the end of the
    // text.
    std::vector<std::string> lines(100, "x");
    Area a(lines);
    const int page = a.area.LinesInWindow();
    a.Key(Qt::Key_PageDown);
    EXPECT_EQ(a.area.Buffer().Caret().Line, page);
    EXPECT_EQ(a.area.TopLine(), page);
    a.Key(Qt::Key_PageUp);
    EXPECT_EQ(a.area.Buffer().Caret().Line, 0);
    EXPECT_EQ(a.area.TopLine(), 0);
}

// Twelve lines of plain text, with the recording highlighter attached.
struct ScannedArea : Area {
    // Twelve lines, 0 to 11, each complete in itself: no tag or comment runs on into the next
    // line, so an ordinary edit does not change how the lines below are read.
    ScannedArea() : Area(std::vector<std::string>(12, "<b>x</b>")) {
        area.SetHighlighter(&highlighter);
        // Attaching the highlighter may start and repaint lines; both logs are emptied so that a
        // test sees the effects of its own edits.
        highlighter.TakeStarted();
        repainted.clear();
    }
    // Members are destroyed before the base class, so without this the area would outlive a
    // highlighter it still points at.
    ~ScannedArea() { area.SetHighlighter(nullptr); }
    TRecordingHighlighter highlighter;
};

TEST(EditAreaScanning, TypingIntoLine7ScansLines6And7AndRepaintsLine7) {
    ScannedArea a;
    a.area.Buffer().MoveCaret({7, 3}, false);
    a.Type("i");
    EXPECT_EQ(a.highlighter.TakeStarted(), Span(6, 7));
    EXPECT_EQ(a.repainted, (std::vector<std::pair<int, int>>{{7, 7}}));

    // The log gathers the scans of all four keys. Once the comment is open, the state carried into
    // the next line differs on each line down to 11, the last.
    a.Type("<!--");
    EXPECT_EQ(a.highlighter.TakeStarted(), Span(6, 11)) << "an open comment runs on";
}

TEST(EditAreaScanning, OneCommandReplacingLines5And9ScansFrom4Through9) {
    ScannedArea a;
    a.area.BeginUpdate();
    a.area.Lines().SetLine(5, "<i>y</i>");
    a.area.Lines().SetLine(9, "<i>z</i>");
    EXPECT_TRUE(a.highlighter.TakeStarted().empty()) << "nothing scanned before the end";
    a.area.EndUpdate();
    EXPECT_EQ(a.highlighter.TakeStarted(), Span(4, 9));
    EXPECT_EQ(a.repainted, (std::vector<std::pair<int, int>>{{5, 9}}));
}

TEST(EditAreaPainting, TypedHtmlIsPaintedInItsAttributes) {
    THTMLHighlighter html(nullptr);
    Area a({});
    a.area.SetHighlighter(&html);
    a.Type("<td>a&amp;</td>");
    std::vector<std::pair<std::string, TTextRun>> runs;
    // Called while grab() paints; the bytes and runs are copied so that they can be compared
    // afterwards.
    a.area.OnPaintRun = [&](const TPaintedRun& painted) {
        runs.emplace_back(std::string(painted.Bytes), painted.Run);
    };
    a.area.viewport()->grab();
    a.area.SetHighlighter(nullptr);

    // Finds the first painted run with exactly these bytes. An ASSERT cannot be used in a lambda
    // that returns a value, so a missing run is recorded as a failure and a default run lets the
    // checks go on.
    const auto runOf = [&](const std::string& text) {
        for (const auto& [bytes, run] : runs)
            if (bytes == text) return run;
        ADD_FAILURE() << "no run painted " << text;
        return TTextRun{};
    };
    const TTextRun tag = runOf("td");
    EXPECT_EQ(tag.Foreground, html.KeyAttri()->Foreground());
    EXPECT_EQ(tag.Style, html.KeyAttri()->Style());
    EXPECT_EQ(runOf("&amp;").Foreground, html.AndAttri()->Foreground());
    // Guards the next check, which shows the replacement colour only as long as the text attribute
    // has no colour of its own.
    EXPECT_EQ(html.TextAttri()->Foreground(), clNone);
    EXPECT_EQ(runOf("a").Foreground, clWindowText) << "clNone paints in the font's colour";
    EXPECT_EQ(runOf("<").Background, TEditArea::DefaultColor)
        << "no attribute has a background, so the area's colour shows";
}

TEST(EditAreaPainting, BytesAfterANulArePaintedInTheAreaColours) {
    THTMLHighlighter html(nullptr);
    // Makes highlighted text differ from the area's own colour; otherwise the two runs below could
    // not be told apart by their foreground.
    html.TextAttri()->SetForeground(clRed);
    // The length is given because a string built from the bare literal would end at the NUL.
    // StartLine takes a C string, so the highlighter sees "ab" and the other four bytes have no
    // token.
    Area a({std::string("ab\0<p>", 6)});
    a.area.SetHighlighter(&html);
    std::vector<std::pair<std::string, TTextRun>> runs;
    a.area.OnPaintRun = [&](const TPaintedRun& painted) {
        runs.emplace_back(std::string(painted.Bytes), painted.Run);
    };
    a.area.viewport()->grab();
    a.area.SetHighlighter(nullptr);
    // The checks below index both runs, so the test has to stop here if the count is wrong.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, "ab");
    EXPECT_EQ(runs[0].second.Foreground, clRed);
    EXPECT_EQ(runs[1].first, std::string("\0<p>", 4)) << "bytes after a NUL are still drawn";
    EXPECT_EQ(runs[1].second.Foreground, clWindowText);
    EXPECT_EQ(runs[1].second.Background, TEditArea::DefaultColor);
}

// Far along a long line the tokens before the view are passed unread and the
// columns are walked from the view's left edge on: at every scroll position
// the painted runs must start at the view's left edge, follow one another, be
// drawn in their own columns, and carry the colours that a walk from the
// line's start gives each byte.
TEST(EditAreaPainting, ALongLineScrolledAlongIsPaintedAsItsTokensSay) {
    THTMLHighlighter html(nullptr);
    std::string line;
    // Two-byte letters and a tab make bytes and columns drift apart: in the first repetition the
    // tab is byte 25 but column 22, and with a tab width of 8 it reaches to column 24.
    for (int i = 0; i < 300; ++i)
        line += "<td class=\"x\">\xD0\x9F\xD1\x80\xD0\xB8&amp;\t<!-- c --> ";
    std::vector<THighlighterAttributes*> attributeAt(line.size());
    // Puts the highlighter in its starting state, so that the walk does not depend on what it read
    // before. The walk notes for each byte the attribute of its token, as the reference for the
    // painted runs.
    html.ClearRange();
    html.StartLine(line.c_str(), 0);
    for (; !html.AtLineEnd(); html.NextToken())
        std::fill_n(attributeAt.begin() + html.TokenStart(), html.TokenSpan().size(),
                    html.TokenAttribute());
    const auto foregroundOf = [](const THighlighterAttributes* attribute) {
        return attribute->Foreground() == clNone ? clWindowText : attribute->Foreground();
    };

    Area a({line, "x"});
    a.area.SetHighlighter(&html);
    // The caret leaves the line, so that no bracket next to it is marked.
    a.Key(Qt::Key_Down);
    std::vector<TTextRun> runs;
    a.area.OnPaintRun = [&](const TPaintedRun& painted) {
        // The second line, where the caret waits, is painted too and must not mix with the long
        // one.
        if (painted.Line != 0) return;
        runs.push_back(painted.Run);
        EXPECT_EQ(painted.Column, TUtf8Line(line, 8).ColumnOf(painted.Run.Begin))
            << "drawn in the column of its first byte";
    };
    const TUtf8Line text(line, 8);
    // Takes in the very start, places inside the first tag, far points and the line's full width,
    // where the scroll bar may stop earlier.
    for (int column : {0, 1, 7, 500, 4001, text.Width()}) {
        runs.clear();
        a.area.horizontalScrollBar()->setValue(column);
        // As far as the scroll bar goes, when that is short of column.
        const int left = a.area.horizontalScrollBar()->value();
        SCOPED_TRACE("scrolled to column " + std::to_string(left));
        a.area.viewport()->grab();
        // front() and back() below need at least one run.
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.front().Begin, text.ByteAt(left));
        // At least 40 columns from the left edge must be painted, or as far as the line goes if it
        // ends sooner.
        EXPECT_GE(runs.back().End, std::min(text.Size(), text.ByteAt(left + 40)));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(runs[i].Begin, runs[i - 1].End) << "run " << i;
            }
            // Goes byte by byte because one run may cover several tokens that look alike.
            for (int byte = runs[i].Begin; byte < runs[i].End; ++byte) {
                // Blanks share the run before them, whatever their own colour.
                if (attributeAt[byte] == html.SpaceAttri()) continue;
                ASSERT_EQ(runs[i].Foreground, foregroundOf(attributeAt[byte])) << "byte " << byte;
                ASSERT_EQ(runs[i].Style, attributeAt[byte]->Style()) << "byte " << byte;
            }
        }
    }
    a.area.SetHighlighter(nullptr);
}

TEST(EditAreaPainting, PixelsShowCreamBackgroundGutterAndSelection) {
    Area a({"EditArea1", "x"});
    a.Key(Qt::Key_Down, Qt::ShiftModifier);
    const QImage image = a.area.viewport()->grab().toImage();
    const int y = a.area.LineHeight() / 2;
    EXPECT_EQ(image.pixelColor(10, y), a.area.palette().color(QPalette::Button)) << "gutter";
    EXPECT_EQ(image.pixelColor(image.width() - 2, y), QColor(255, 255, 244)) << "cream area";
    // The nine characters fill columns 0 to 8, so this point lies just past the text, where the
    // selected break is shown.
    EXPECT_EQ(image.pixelColor(TEditArea::GutterWidth + 2 + a.area.CharWidth() * 9 + 1, y),
              a.area.palette().color(QPalette::Highlight))
        << "the selected line break";
}

// A line ending in W, and the column W must be drawn in.
struct GridCase {
    const char* name;
    std::string line;
    // Counted from 0 in cells of CharWidth. Where the line has no W, it is the cell in which
    // something must be visible.
    int column;
};

TEST(EditAreaPainting, EveryCharacterKeepsToItsCellOfTheGrid) {
    // In the last row the ideograph fills columns 0 and 1 and the tab runs from 2 to the next
    // multiple of 8, so W stands in column 8.
    const GridCase cases[] = {
        {"W, the 41st character", std::string(40, 'x') + "W", 40},
        {"e with a combining acute takes one cell", "xe\xCC\x81W", 2},
        {"a letter with two marks takes one cell", "xe\xCC\x81\xCC\xA3W", 2},
        {"a zero width space adds no cell", "x\xE2\x80\x8BW", 1},
        {"a mark at the line's start takes a cell", "\xCC\x81W", 1},
        {"ideographs take two cells each", "\xE4\xB8\xAD\xE6\x96\x87W", 4},
        {"a fullwidth letter takes two cells", "\xEF\xBC\xA1W", 2},
        {"a tab after an ideograph", "\xE4\xB8\xAD\tW", 8},
    };
    THTMLHighlighter html(nullptr);
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        Area a({c.line});
        a.area.SetHighlighter(&html);
        const QImage image = a.area.viewport()->grab().toImage();
        a.area.SetHighlighter(nullptr);
        const int cell =
            TEditArea::GutterWidth + TEditArea::TextOffset + c.column * a.area.CharWidth();
        // W is the last character, so whatever else is dark, gutter included, lies to its left. If
        // nothing is dark the -1 stays and the first check fails.
        int right = -1;  // of the last dark pixel on the line: the right edge of W
        for (int y = 0; y < a.area.LineHeight(); ++y)
            for (int x = 0; x < image.width() - 20; ++x)
                if (image.pixelColor(x, y).lightness() < 128) right = std::max(right, x);
        // The two checks together hold W to its cell: a drift of a whole cell either way fails one
        // of them.
        EXPECT_GE(right, cell + a.area.CharWidth() / 2) << "W fills its cell";
        EXPECT_LT(right, cell + a.area.CharWidth()) << "and stays inside it";
    }
}

// Whether a pixel of line 0 in the cells from first to end passes test.
template <class Test>
bool AnyPixelInCells(TEditArea& area, int first, int end, Test&& test) {
    // Grabs afresh on each call, so a change of text or selection between two calls is seen. The
    // cell at end is not looked at.
    const QImage image = area.viewport()->grab().toImage();
    const int left = TEditArea::GutterWidth + TEditArea::TextOffset;
    for (int y = 0; y < area.LineHeight(); ++y)
        for (int x = left + first * area.CharWidth(); x < left + end * area.CharWidth(); ++x)
            if (test(image.pixelColor(x, y))) return true;
    return false;
}

// Whether anything dark is drawn in the cells from first to end of line 0.
bool InkInCells(TEditArea& area, int first, int end) {
    return AnyPixelInCells(area, first, end, [](QColor pixel) { return pixel.lightness() < 128; });
}

TEST(EditAreaPainting, ATabIsBlankWhereAControlCharacterShowsItsSubstitute) {
    Area tab({"\tW"});
    EXPECT_FALSE(InkInCells(tab.area, 0, 8)) << "a tab's cells are blank";
    EXPECT_TRUE(InkInCells(tab.area, 8, 9)) << "W after the tab";
    // The byte 01 has no glyph of its own, so ink in cell 0 comes from what the painter draws in
    // its stead.
    Area control({"\x01W"});
    EXPECT_TRUE(InkInCells(control.area, 0, 1)) << "the substitute of a control character";
}

TEST(EditAreaPainting, AZeroWidthCharacterWithNothingToJoinStillShows) {
    // A tab, a stray byte or the line's start gives the character nothing to join, so it takes a
    // cell of its own: the tab fills columns 0 to 7 and the mark shows in 8, while the stray byte
    // fills column 0 and the space shows in 1.
    const GridCase cases[] = {
        {"zero width space at the line's start", "\xE2\x80\x8B", 0},
        {"combining mark at the line's start", "\xCC\x81", 0},
        {"byte order mark after a tab", "\t\xEF\xBB\xBF", 8},
        {"zero width space after a stray byte", "\xFF\xE2\x80\x8B", 1},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        Area a({c.line});
        EXPECT_TRUE(InkInCells(a.area, c.column, c.column + 1));
    }
}

TEST(EditAreaPainting, ASelectedWideCharacterIsSelectedInBothItsCells) {
    Area a({"\xE4\xB8\xADxy"});
    // The offsets are bytes: 0 to 3 is the one ideograph, which covers columns 0 and 1.
    a.area.Buffer().Select({0, 0}, {0, 3});
    const QColor highlight = a.area.palette().color(QPalette::Highlight);
    const auto selected = [&](QColor pixel) { return pixel == highlight; };
    EXPECT_TRUE(AnyPixelInCells(a.area, 1, 2, selected)) << "the right half";
    EXPECT_FALSE(AnyPixelInCells(a.area, 2, 3, selected)) << "x after it";
}

TEST(EditAreaPainting, RunsCutBetweenALetterAndItsMarkKeepToTheGrid) {
    // A highlighter may end a token anywhere, here between "(" and the mark
    // that joins it: the mark's run still draws in the cell of its letter,
    // and what follows keeps to the grid.
    const std::string_view line = "(\xCC\x81x)";
    // Runs are half open byte ranges. The bracket is byte 0, the mark bytes 1 and 2, x byte 3 and
    // the closing bracket byte 4, so the middle run begins inside a cell.
    const std::vector<TTextRun> runs = {
        {0, 1, clBlack, clSilver, {}}, {1, 4, clRed, clSilver, {}}, {4, 5, clBlack, clSilver, {}}};
    QImage image(200, 20, QImage::Format_RGB32);
    // Declared after the image, so the painter is destroyed first, as Qt requires of a painter and
    // its device.
    QPainter painter(&image);
    const QFont font = CourierFont();
    const QFontMetrics metrics(font);
    const TLineGeometry geometry{0,
                                 0,
                                 metrics.horizontalAdvance('W'),
                                 metrics.height(),
                                 metrics.ascent(),
                                 8,
                                 TTextEncoding::Utf8};
    TEditPainter linePainter(painter, geometry, QPalette(), font);
    std::vector<std::pair<int, int>> starts;  // byte and column of each run
    linePainter.Observer = [&](const TPaintedRun& painted) {
        starts.emplace_back(painted.Run.Begin, painted.Column);
    };
    linePainter.PaintLine(0, 0, line, {0, 0}, runs, {});
    // The mark adds no column: the first bracket takes column 0, x takes 1 and the last bracket 2.
    // The middle run is therefore reported at column 1, although its first byte is drawn in cell
    // 0.
    EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {4, 2}}));
}

TEST(EditAreaPainting, TheStoresTabWidthLaysOutTextCaretAndSelectionAlike) {
    Area a({"\tW"});
    // Set after the line was added, so the new width has to reach text that is already there.
    a.area.Lines().SetTabWidth(4);
    const int left = TEditArea::GutterWidth + TEditArea::TextOffset;
    EXPECT_FALSE(InkInCells(a.area, 0, 4));
    EXPECT_TRUE(InkInCells(a.area, 4, 5)) << "W drawn in column 4";
    // Byte 1 is right after the tab, so the caret's place depends on the tab being measured as the
    // painter draws it.
    EXPECT_EQ(a.area.PointOf({0, 1}).x(), left + 4 * a.area.CharWidth()) << "the caret before W";
    a.area.Buffer().Select({0, 0}, {0, 1});
    const QColor highlight = a.area.palette().color(QPalette::Highlight);
    const auto selected = [&](QColor pixel) { return pixel == highlight; };
    EXPECT_TRUE(AnyPixelInCells(a.area, 3, 4, selected)) << "the tab's last cell";
    EXPECT_FALSE(AnyPixelInCells(a.area, 4, 5, selected)) << "W";
}

// An editing area in a shown and active window, with the focus: only then is
// the caret drawn.
struct FocusedArea {
    // The area is a child of the window, which deletes it. The window must stay declared before
    // the area, since members are built in that order and the area needs its parent.
    explicit FocusedArea(const std::string& line) : area(new TEditArea(&window)) {
        area->Lines().Add(line);
        area->resize(480, 296);
        window.show();
        area->setFocus();
        QApplication::setActiveWindow(&window);
    }
    // Activation comes through the event loop, so a test has to wait here before it looks for a
    // caret.
    bool Focused() { return QTest::qWaitForWindowActive(&window) && area->hasFocus(); }

    QWidget window;
    TEditArea* area;
};

TEST(EditAreaPainting, InsertDrawsABarCaretAndOverwriteABlock) {
    // The blank under the caret keeps column 0 free of glyphs, so a pixel there that is not cream
    // belongs to the caret.
    FocusedArea focused(" x");
    ASSERT_TRUE(focused.Focused());
    TEditArea* area = focused.area;
    const QColor cream(255, 255, 244);
    const int y = area->LineHeight() / 2;
    const int left = TEditArea::GutterWidth + TEditArea::TextOffset;
    const int middle = left + area->CharWidth() / 2;

    QImage image = area->viewport()->grab().toImage();
    EXPECT_NE(image.pixelColor(left, y), cream) << "the bar";
    EXPECT_EQ(image.pixelColor(middle, y), cream) << "no more than a bar";

    // Switches to overwriting; the image has to be grabbed again to show it.
    QTest::keyClick(area, Qt::Key_Insert);
    image = area->viewport()->grab().toImage();
    EXPECT_NE(image.pixelColor(middle, y), cream) << "a block over the whole cell";
    EXPECT_EQ(image.pixelColor(left + area->CharWidth() + 1, y), cream) << "one cell wide";
}

TEST(EditAreaPainting, TheOverwriteBlockCoversBothCellsOfAWideCharacter) {
    FocusedArea focused("\xE4\xB8\xADx");
    ASSERT_TRUE(focused.Focused());
    TEditArea* area = focused.area;
    QTest::keyClick(area, Qt::Key_Insert);
    const QImage image = area->viewport()->grab().toImage();
    const QColor cream(255, 255, 244);
    const int left = TEditArea::GutterWidth + TEditArea::TextOffset;
    const int width = area->CharWidth();
    // At the top of the line, above the glyphs.
    EXPECT_NE(image.pixelColor(left + width + width / 2, 1), cream) << "the right half";
    EXPECT_EQ(image.pixelColor(left + 2 * width + width / 2, 1), cream) << "x after it";
}

TEST(EditAreaPainting, CharacterCellIsBoldWidthAndPlainHeightWithHtml) {
    THTMLHighlighter html(nullptr);
    TEditArea area;
    area.SetHighlighter(&html);
    QFont bold = area.font();
    bold.setBold(true);
    // Width comes from the bold font and height from the plain one, so bold tokens fit the same
    // grid as plain text.
    EXPECT_EQ(area.CharWidth(), QFontMetrics(bold).horizontalAdvance(QLatin1Char('M')));
    EXPECT_EQ(area.LineHeight(), QFontMetrics(area.font()).height());
    // QFontInfo tells which font Qt really uses, where QFont would repeat what was asked for.
    EXPECT_EQ(QFontInfo(area.font()).family(), QLatin1String(CourierSubstitute));
    EXPECT_EQ(QFontInfo(area.font()).pixelSize(), 16);
    area.SetHighlighter(nullptr);
}

}  // namespace
