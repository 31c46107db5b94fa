#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ForwardingHighlighter.h"
#include "HTMLHighlighter.h"
#include "WiredRescan.h"

namespace {

// Small, so that lines of a few thousand bytes keep many states.
constexpr int Interval = 64;

// Bytes a painting walk starts from, every so many: not a divisor of the
// interval, so the starts fall everywhere between states.
constexpr int PaintStep = 11;

const std::vector<std::string> TagAndTextPieces = {
    "<td class=\"cell\" width=40>",
    "some text &amp; more ",
    "</td>",
    "<a href=next.html>",
    "&lt;not a tag&gt; ",
    "plain words ",
    "<br/>",
    "x = \"1\"; ",
    "<img src=a.png alt=\"&quot;\">",
};

std::vector<std::string> AllPieces() {
    std::vector<std::string> pieces = TagAndTextPieces;
    for (const char* block : {"<!-- a comment -->", "<% asp %>", "<!---->", "<!-- <b> -- -->"})
        pieces.push_back(block);
    return pieces;
}

// A line of at least size bytes from pieces in turn, starting at piece first.
std::string LineOf(const std::vector<std::string>& pieces, int size, int first = 0) {
    std::string line;
    for (int i = first; static_cast<int>(line.size()) < size; ++i)
        line += pieces[i % pieces.size()];
    return line;
}

std::string LongLine(int size, int first = 0) { return LineOf(AllPieces(), size, first); }

// Long lines where they are first, among and last, one of them with no
// comment that could close one opened before it.
std::vector<std::string> Document() {
    return {LongLine(3000), "<p>short</p>", LineOf(TagAndTextPieces, 2500), "<b>",
            LongLine(2000, 5)};
}

void Load(TWiredRescan& wired, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) wired.Lines.Add(line);
}

int Size(TWiredRescan& wired, int line) {
    return static_cast<int>(wired.Lines.GetLine(line).size());
}

struct TEditCase {
    const char* Name;
    std::function<void(TWiredRescan&)> Edit;
};

const TEditCase EditCases[] = {
    {"typed before the first state", [](TWiredRescan& w) { w.Lines.EditLine(0, 3, 0, "x"); }},
    {"typed among the states", [](TWiredRescan& w) { w.Lines.EditLine(0, 1000, 0, "x"); }},
    {"typed after the last state",
     [](TWiredRescan& w) { w.Lines.EditLine(0, Size(w, 0) - 2, 0, "x"); }},
    {"typed at the line's end", [](TWiredRescan& w) { w.Lines.EditLine(0, Size(w, 0), 0, "x"); }},
    {"bytes removed across several states",
     [](TWiredRescan& w) { w.Lines.EditLine(0, 500, 400, ""); }},
    {"a long stretch pasted",
     [](TWiredRescan& w) { w.Lines.EditLine(0, 700, 0, LongLine(800, 3)); }},
    {"a comment opened that nothing closes",
     [](TWiredRescan& w) { w.Lines.EditLine(2, 300, 0, "<!--"); }},
    {"a tag left open at the line's end",
     [](TWiredRescan& w) { w.Lines.EditLine(2, Size(w, 2), 0, "<a"); }},
    {"a comment's closer broken",
     [](TWiredRescan& w) {
         const auto closer = static_cast<int>(w.Lines.GetLine(0).find("-->", 1000));
         w.Lines.EditLine(0, closer + 1, 1, "");
     }},
    {"a \"<\" typed before a \"!--\"",
     [](TWiredRescan& w) {
         const auto comment = static_cast<int>(w.Lines.GetLine(0).find("<!--", 1000));
         w.Lines.EditLine(0, comment, 1, "x<");
     }},
    {"the last line typed into", [](TWiredRescan& w) { w.Lines.EditLine(4, 1500, 2, "<%"); }},
    {"several edits of a line in one command",
     [](TWiredRescan& w) {
         w.Command([&] {
             w.Lines.EditLine(0, 100, 0, "<b>");
             w.Lines.EditLine(0, 2000, 5, "");
             w.Lines.EditLine(0, 50, 0, "&amp;");
             w.Lines.EditLine(0, 2500, 0, "-->");
             w.Lines.EditLine(0, 1990, 30, "\"");
         });
     }},
    {"edits of several lines in one command",
     [](TWiredRescan& w) {
         w.Command([&] {
             w.Lines.EditLine(4, 10, 0, "<!--");
             w.Lines.EditLine(0, 1200, 0, "<");
             w.Lines.EditLine(2, 2000, 100, "");
         });
     }},
    {"an edit, then the whole line replaced, in one command",
     [](TWiredRescan& w) {
         w.Command([&] {
             w.Lines.EditLine(0, 1000, 0, "x");
             w.Lines.SetLine(0, LongLine(3001, 2));
         });
     }},
    {"the line replaced by another of its length",
     [](TWiredRescan& w) {
         std::string other(w.Lines.GetLine(0));
         other.replace(1000, 4, "<!--");
         w.Lines.SetLine(0, other);
     }},
    {"shrunk below the interval",
     [](TWiredRescan& w) { w.Lines.EditLine(0, 10, Size(w, 0) - 30, ""); }},
    {"a short line grown long", [](TWiredRescan& w) { w.Lines.EditLine(1, 3, 0, LongLine(1000)); }},
    {"a comment opened on the line before",
     [](TWiredRescan& w) { w.Lines.EditLine(1, 0, 0, "<!--"); }},
    {"a line inserted before a long line", [](TWiredRescan& w) { w.Lines.Insert(2, "<!-- x"); }},
    {"a line inserted, then the long line after it edited, in one command",
     [](TWiredRescan& w) {
         w.Command([&] {
             w.Lines.Insert(1, "x");
             w.Lines.EditLine(2, 0, 0, "<");
             w.Lines.EditLine(3, 1000, 0, "<");
         });
     }},
    {"empty lines inserted before a long line",
     [](TWiredRescan& w) { w.Lines.InsertEmptyLines(2, 3); }},
    {"a line deleted before a long line", [](TWiredRescan& w) { w.Lines.Delete(1); }},
    {"a long line deleted", [](TWiredRescan& w) { w.Lines.Delete(0); }},
    {"long lines deleted, others of their length added",
     [](TWiredRescan& w) {
         w.Lines.DeleteLineRange(0, w.Lines.Count());
         w.Lines.Add(LongLine(3000, 7));
         w.Lines.Add(LongLine(2000, 1));
     }},
    {"cleared and filled again",
     [](TWiredRescan& w) {
         w.Lines.Clear();
         w.Lines.Add("<!--");
         w.Lines.Add(LongLine(3000));
     }},
};

TEST(RescanCheckpoints, AgreeWithAFreshWalkAfterEveryKindOfChange) {
    for (const TEditCase& c : EditCases) {
        SCOPED_TRACE(c.Name);
        TWiredRescan wired(Interval);
        Load(wired, Document());
        ASSERT_EQ(RescanFault(wired, PaintStep), "");
        c.Edit(wired);
        EXPECT_EQ(RescanFault(wired, PaintStep), "");
        // A second change finds what the first left.
        wired.Lines.EditLine(wired.Lines.Count() - 1, 0, 0, "<");
        wired.Lines.EditLine(0, Size(wired, 0) / 2, 0, "&amp;");
        EXPECT_EQ(RescanFault(wired, PaintStep), "");
    }
}

// Every byte of a stretch that holds several states, hit by each text that
// changes what follows, then put back: off-by-one faults at a state's byte
// and the bytes a token reads beyond its end show here.
// The second line keeps states right after a "<", where a "-" typed two
// bytes on opens a comment that the "<" starts.
TEST(RescanCheckpoints, AgreeWithAFreshWalkWhateverByteAnEditHits) {
    for (const std::string& line : {LongLine(1200, 2), LineOf({"<!-y>"}, 1200)}) {
        TWiredRescan wired(Interval);
        Load(wired, {line, "<p>"});
        for (const char* typed : {"<", ">", "-", "!", "&amp;", "\"", "%", "=", "\r"}) {
            for (int at = 200; at < 200 + 2 * Interval + 8; ++at) {
                SCOPED_TRACE(line.substr(0, 10) + ": \"" + typed + "\" at " + std::to_string(at));
                const int size = static_cast<int>(std::string_view(typed).size());
                wired.Lines.EditLine(0, at, 0, typed);
                ASSERT_EQ(RescanFault(wired, 37), "");
                wired.Lines.EditLine(0, at, size, "");
                ASSERT_EQ(RescanFault(wired, 37), "");
            }
        }
    }
}

// A few tokens start where an empty one does: a tag name after "<" that
// holds no letter, and the token by which a "&" leaves a tag for text. The
// walk that keeps states lands past the empty one when the token before it
// had no state of its own or ended on the byte the walk aimed at, and then
// kept a range that the walk from the line's start is not in when it reaches
// that byte.
struct TEmptyTokenCase {
    const char* Name;
    int Interval;
    int Step;
    std::function<void(TWiredRescan&)> Load;
    int Line;  // the long line
};

const TEmptyTokenCase EmptyTokenCases[] = {
    // Three lines, the last of 66,500 bytes: a tag name quoted right after
    // its "<" ends just before a "'", where the tag's name is empty.
    {"the file that showed it, loaded", TCheckpoints::DefaultInterval, 97,
     [](TWiredRescan& w) {
         w.Lines.LoadFile(std::string(VELMORA_RECORDED_TOKENS_DIR) +
                          "/kept-state-after-an-empty-tag-name.html");
     },
     2},
    {"an empty tag name after a long quoted one", Interval, PaintStep,
     [](TWiredRescan& w) {
         Load(w,
              {LineOf({"<\"a quoted tag name, longer than a step of the walk\"'x "}, 1500), "<p>"});
     },
     0},
    {"an empty tag name after a short quoted one", Interval, PaintStep,
     [](TWiredRescan& w) {
         Load(w, {"<b>", LineOf({"<\"q\"-x> text "}, 1500)});
     },
     1},
    {"a \"&\" that leaves a tag for text", Interval, PaintStep,
     [](TWiredRescan& w) {
         Load(w, {LineOf({"<a b &c, text that runs on long after the ampersand> "}, 1500), "<p>"});
     },
     0},
};

TEST(RescanCheckpoints, AWalkFromAKeptStateReadsTheTokensAWalkFromTheLineStartReads) {
    for (const TEmptyTokenCase& c : EmptyTokenCases) {
        SCOPED_TRACE(c.Name);
        TWiredRescan wired(c.Interval);
        c.Load(wired);
        ASSERT_GT(Size(wired, c.Line), 2 * c.Interval);
        EXPECT_EQ(RescanFault(wired, c.Step), "");
        // States renewed after an edit are taken as the first ones were.
        for (int part : {0, 1, 2}) {
            wired.Lines.EditLine(c.Line, Size(wired, c.Line) * part / 3, 0, "x");
            EXPECT_EQ(RescanFault(wired, c.Step), "") << "typed into part " << part;
        }
    }
}

// The HTML highlighter behind a log of where each walk started and how far
// along its line it went.
class WalkSpy final : public TForwardingHighlighter {
  public:
    std::string ClassName() const override { return "WalkSpy"; }
    void NextToken() override {
        fHTML.NextToken();
        Reached();
    }
    void SkipToLineEnd() override {
        fHTML.SkipToLineEnd();
        Reached();
    }
    void SkipTokensBefore(int byte) override {
        fHTML.SkipTokensBefore(byte);
        Reached();
    }
    void StartLine(const char* lineText, int lineIndex) override {
        fHTML.StartLine(lineText, lineIndex);
        Walks.push_back({lineIndex, 0, 0});
    }
    void ResumeLine(const char* lineText, int lineIndex, const TTokenState& state) override {
        fHTML.ResumeLine(lineText, lineIndex, state);
        Walks.push_back({lineIndex, state.Byte, state.Byte});
    }

    struct TWalk {
        int Line;
        int From;
        int To;  // the last token's start
    };
    std::vector<TWalk> Walks;

  private:
    void Reached() {
        if (!Walks.empty()) Walks.back().To = std::max(Walks.back().To, fHTML.TokenStart());
    }
};

struct TExtentCase {
    const char* Name;
    std::function<void(TWiredRescan&)> Edit;
    int Line;  // the long line, where it is after the edit
    int From;  // the stretch of it that may be walked
    int To;
};

// The line is 4000 bytes long, its states about Interval apart: the walk
// after an edit covers a few intervals around it, not the line.
const TExtentCase ExtentCases[] = {
    {"typed at the end", [](TWiredRescan& w) { w.Lines.EditLine(1, Size(w, 1), 0, "x"); }, 1,
     4000 - 2 * Interval, 4002},
    {"typed at the start", [](TWiredRescan& w) { w.Lines.EditLine(1, 0, 0, "x"); }, 1, 0,
     3 * Interval},
    {"typed in the middle", [](TWiredRescan& w) { w.Lines.EditLine(1, 2000, 0, "x"); }, 1,
     2000 - 2 * Interval, 2000 + 3 * Interval},
    {"a stretch removed", [](TWiredRescan& w) { w.Lines.EditLine(1, 1000, 1000, ""); }, 1,
     1000 - 2 * Interval, 1000 + 3 * Interval},
    {"typed in two places in one command",
     [](TWiredRescan& w) {
         w.Command([&] {
             w.Lines.EditLine(1, 3000, 0, "x");
             w.Lines.EditLine(1, 1000, 0, "y");
         });
     },
     1, 1000 - 2 * Interval, 3000 + 3 * Interval},
    {"typed after lines were inserted before it",
     [](TWiredRescan& w) {
         w.Lines.Insert(0, "<p>");
         w.Lines.InsertEmptyLines(0, 2);
         w.Lines.EditLine(4, 2000, 0, "x");
     },
     4, 2000 - 2 * Interval, 2000 + 3 * Interval},
    {"typed after the line before it was deleted",
     [](TWiredRescan& w) {
         w.Lines.Delete(0);
         w.Lines.EditLine(0, 2000, 0, "x");
     },
     0, 2000 - 2 * Interval, 2000 + 3 * Interval},
};

TEST(RescanCheckpoints, WalkOnlyNearTheChange) {
    for (const TExtentCase& c : ExtentCases) {
        SCOPED_TRACE(c.Name);
        WalkSpy spy;
        TWiredRescan wired(Interval, &spy);
        Load(wired, {"<p>", LongLine(4000, 1).substr(0, 4000), "<b>"});
        spy.Walks.clear();
        c.Edit(wired);
        bool walked = false;
        for (const WalkSpy::TWalk& walk : spy.Walks) {
            if (walk.Line != c.Line) continue;
            walked = true;
            EXPECT_GE(walk.From, c.From);
            EXPECT_LE(walk.To, c.To);
        }
        EXPECT_TRUE(walked);
        EXPECT_EQ(RescanFault(wired, PaintStep), "");
    }
}

TEST(RescanCheckpoints, AChangeThatRunsToTheLineEndWalksToIt) {
    WalkSpy spy;
    TWiredRescan wired(Interval, &spy);
    Load(wired, {LineOf(TagAndTextPieces, 4000), "<b>"});
    spy.Walks.clear();
    const auto tag = static_cast<int>(wired.Lines.GetLine(0).find("<td", 1000));
    wired.Lines.EditLine(0, tag, 0, "<!--");
    ASSERT_FALSE(spy.Walks.empty());
    EXPECT_GE(spy.Walks.front().To, Size(wired, 0) - 50);
    EXPECT_EQ(wired.Lines.LineRange(1), CommentRange);
}

TEST(RescanCheckpoints, OnlyLinesLongerThanTheIntervalKeepStates) {
    TWiredRescan wired(Interval);
    Load(wired, {LongLine(Interval).substr(0, Interval), LongLine(4000), "<p>"});
    EXPECT_EQ(wired.Rescan.StateBefore(0, Interval), std::nullopt);
    const std::optional<TTokenState> nearEnd = wired.Rescan.StateBefore(1, 4000);
    ASSERT_TRUE(nearEnd.has_value());
    EXPECT_GT(nearEnd->Byte, 4000 - 2 * Interval);
    // Nothing kept before the first interval's end: the line's start is as near.
    EXPECT_EQ(wired.Rescan.StateBefore(1, Interval / 4), std::nullopt);
}

TEST(RescanCheckpoints, PaintingTheLastLineRenewsItsStates) {
    // The last line's end range has no slot, so no scan walks it after an
    // edit: painting asks for its states and finds them renewed.
    WalkSpy spy;
    TWiredRescan wired(Interval, &spy);
    Load(wired, {LongLine(4000)});
    ASSERT_TRUE(wired.Rescan.StateBefore(0, 4000).has_value());
    wired.Lines.EditLine(0, 3000, 0, "<!--");
    spy.Walks.clear();
    const std::optional<TTokenState> state = wired.Rescan.StateBefore(0, 3500);
    ASSERT_TRUE(state.has_value());
    EXPECT_GT(state->Byte, 3500 - 2 * Interval);
    ASSERT_EQ(spy.Walks.size(), 1u);
    EXPECT_GE(spy.Walks[0].From, 3000 - 2 * Interval);
    EXPECT_EQ(RescanFault(wired, PaintStep), "");
}

}  // namespace
