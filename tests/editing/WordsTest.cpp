#include <gtest/gtest.h>

#include "HTMLHighlighter.h"
#include "LineStore.h"
#include "Words.h"

namespace {

struct WordCase {
    const char* name;
    std::string line;
    int byte;
    int next;
    int previous;
};

TEST(Words, NextAndPreviousWordStartsOverLettersAndDigits) {
    const TWordChars letters = CaretWordChars(nullptr);
    const WordCase cases[] = {
        {"inside a word", "ab cd", 1, 3, 0},
        {"at a word's start", "ab cd", 3, 5, 0},
        {"over punctuation and blanks", "x, y", 0, 3, 0},
        {"bytes of a Cyrillic letter are no letters", "a\xD0\xBF b", 0, 4, 0},
        {"past the end counts from the end", "ab", 7, 2, 0},
        {"digits are word bytes", "a1_2", 4, 4, 3},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextWordStart(c.line, c.byte, letters), c.next);
        EXPECT_EQ(PrevWordStart(c.line, c.byte, letters), c.previous);
    }
}

TEST(Words, ClickWordsWithoutAHighlighterAreEveryByteFromExclamationUp) {
    const TWordChars click = ClickWordChars(nullptr);
    EXPECT_TRUE(click['!']);
    EXPECT_TRUE(click[0xD0]);
    EXPECT_FALSE(click[' ']);
    const TByteRun run = WordAround("x <a\xD0\xBF> y", 3, click);
    EXPECT_EQ(run.Begin, 2);
    EXPECT_EQ(run.End, 7);
}

struct TokenCase {
    const char* name;
    bool html;
    std::string line;
    int byte;
    int end;
};

TEST(Words, TokenEndWalksTheLinesTokens) {
    const TokenCase cases[] = {
        {"HTML: the tag name", true, "<td class=x>", 2, 3},
        {"HTML: the opening bracket alone", true, "<td class=x>", 0, 1},
        {"HTML: an entity is one token", true, "a&amp;b", 2, 6},
        {"HTML: text up to the tag", true, "some text<b>", 1, 9},
        {"no highlighter: a run of letters", false, "abc_def", 1, 3},
        {"no highlighter: a run of blanks", false, "a   b", 2, 4},
        {"no highlighter: a run of other bytes", false, "a<=>b", 1, 4},
    };
    THTMLHighlighter html(nullptr);
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLineStore lines;
        lines.Add(c.line);
        html.ClearRange();
        lines.SetLineRange(0, html.CurrentRange());
        EXPECT_EQ(TokenEnd(c.html ? &html : nullptr, lines, 0, c.byte), c.end);
    }
}

TEST(Words, TokenEndStartsFromTheLinesRangeSlot) {
    THTMLHighlighter html(nullptr);
    TLineStore lines;
    lines.Add("<!-- a");
    lines.Add("b c -->d");
    html.ClearRange();
    html.StartLine(lines.GetLine(0).data(), 0);
    html.SkipToLineEnd();
    lines.SetLineRange(1, html.CurrentRange());
    EXPECT_EQ(TokenEnd(&html, lines, 1, 0), 7) << "the comment runs on to its end";
}

}  // namespace
