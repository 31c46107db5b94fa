/*
 * Checks how the HTML highlighter cuts one line at a time into tokens and which range it leaves
 * for the next line. A table pairs a starting range and a line with the tokens and end range
 * expected, and a walk through LexLine compares them; a construct that spans lines is covered by
 * rows where one ends in the range another starts from. The same table then compares two
 * highlighters that differ only in Enabled. Separate tests cover what a row can't express, such as
 * attribute defaults, a null line, an entity left pending between lines, and where a token's text
 * lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HTMLHighlighter.h"
#include "TokenWalk.h"

using namespace std::string_literals;

namespace {

// One line's walk. In the table, state passes from line to line as a range, so a comment over two
// lines takes two rows: "<!-- a" starts in TextRange and ends in CommentRange, and "b --> c"
// starts in CommentRange and ends in TextRange.
struct LexCase {
    // Shown through SCOPED_TRACE when a check fails, so it has to tell one row from another.
    const char* name;
    // The range the line before would have left. One row passes a plain 6 to show that a value
    // outside the known ranges is scanned like the inside of a tag.
    TRange rangeIn;
    // A std::string and not a char pointer, because a line may hold a NUL: "ab\0<cd"s keeps all
    // six characters, and the row shows that the tokens end after "ab". Without the s suffix the
    // string itself would stop at "ab" and the row would prove nothing.
    std::string line;
    // In order, with empty tokens listed too: "&amp;x" begins with an empty TextToken before its
    // EntityToken. Joined together the texts give back the line, up to a NUL if it has one.
    std::vector<TToken> tokens;
    // The range after the last token, which is where the next line would start. It can differ from
    // what the tokens suggest: an unclosed quoted value ends in TagRange, since strings don't run
    // over lines.
    TRange rangeOut;
};

// Rows often come in pairs that fix a boundary. "<!-->" closes at once because the dashes of the
// opener count towards "-->", yet "->" at the start of a line in CommentRange doesn't close, as
// dashes from the line before don't count. Likewise "<%>" is a whole ASP block, while ">" alone on
// a line in ASPRange leaves it open. In a tag, "=" decides the kind of a quoted string: b="c"
// gives a ValueToken, a bare "q" gives a QuotedToken, and both go back to the tag afterwards.
const LexCase LexCases[] = {
    {"empty line", TextRange, "", {}, TextRange},
    {"a tag, text with an entity, a closing tag",
     TextRange,
     "<a href=x>Hello &amp; bye</a>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "href"},
      {SymbolToken, "="},
      {ValueToken, "x"},
      {SymbolToken, ">"},
      {TextToken, "Hello "},
      {EntityToken, "&amp;"},
      {TextToken, " bye"},
      {SymbolToken, "<"},
      {KeyToken, "/a"},
      {SymbolToken, ">"}},
     TextRange},
    {"quoted value keeps its quotes and a > inside",
     TextRange,
     "<a b=\"x>y\" c>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "b"},
      {SymbolToken, "="},
      {ValueToken, "\"x>y\""},
      {SpaceToken, " "},
      {IdentifierToken, "c"},
      {SymbolToken, ">"}},
     TextRange},
    {"quoted value returns to the tag",
     TextRange,
     "<a b=\"c\"",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "b"},
      {SymbolToken, "="},
      {ValueToken, "\"c\""}},
     TagRange},
    {"quoted string without = is QuotedToken",
     TextRange,
     "<a \"q\" b>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {QuotedToken, "\"q\""},
      {SpaceToken, " "},
      {IdentifierToken, "b"},
      {SymbolToken, ">"}},
     TextRange},
    {"quoted string before the name leaves the name to classify",
     TextRange,
     "<\"q\"p>",
     {{SymbolToken, "<"}, {QuotedToken, "\"q\""}, {KeyToken, "p"}, {SymbolToken, ">"}},
     TextRange},
    {"unclosed value ends with the line",
     TextRange,
     "<a b=\"c d",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "b"},
      {SymbolToken, "="},
      {ValueToken, "\"c d"}},
     TagRange},
    {"a quote on the next line opens a new string",
     TagRange,
     "e\" f>",
     {{IdentifierToken, "e"}, {QuotedToken, "\" f>"}},
     TagRange},
    {"value string stops before a carriage return",
     ValueRange,
     "\"ab\rc",
     {{ValueToken, "\"ab"}, {SpaceToken, "\r"}, {IdentifierToken, "c"}},
     TagRange},
    {"<!--> is a whole comment",
     TextRange,
     "<!-->",
     {{CommentToken, "<!--"}, {CommentToken, ">"}},
     TextRange},
    {"<!---> is a whole comment",
     TextRange,
     "<!--->",
     {{CommentToken, "<!--"}, {CommentToken, "->"}},
     TextRange},
    {"<%> is a whole ASP block", TextRange, "<%>", {{ASPToken, "<%"}, {ASPToken, ">"}}, TextRange},
    {"doctype",
     TextRange,
     "<!DOCTYPE html>",
     {{SymbolToken, "<"},
      {KeyToken, "!DOCTYPE"},
      {SpaceToken, " "},
      {IdentifierToken, "html"},
      {SymbolToken, ">"}},
     TextRange},
    {"<!- without the second dash is a tag named !",
     TextRange,
     "<!-x",
     {{SymbolToken, "<"}, {UndefKeyToken, "!"}, {IdentifierToken, "-x"}},
     TagRange},
    {"comment opened",
     TextRange,
     "<!-- a",
     {{CommentToken, "<!--"}, {CommentToken, " a"}},
     CommentRange},
    {"comment closed on the next line",
     CommentRange,
     "b --> c",
     {{CommentToken, "b -->"}, {TextToken, " c"}},
     TextRange},
    {"--> at a line start closes", CommentRange, "-->", {{CommentToken, "-->"}}, TextRange},
    {"> at a line start does not close", CommentRange, ">", {{CommentToken, ">"}}, CommentRange},
    {"dashes of the line before do not count",
     CommentRange,
     "->",
     {{CommentToken, "->"}},
     CommentRange},
    {"a tab and < are comment text",
     CommentRange,
     "a\tb<c",
     {{CommentToken, "a\tb<c"}},
     CommentRange},
    {"comment stops before a line feed",
     CommentRange,
     "a\nb-->",
     {{CommentToken, "a"}, {SpaceToken, "\n"}, {CommentToken, "b-->"}},
     TextRange},
    {"ASP closed by %>", ASPRange, "a %> b", {{ASPToken, "a %>"}, {TextToken, " b"}}, TextRange},
    {"> without % leaves ASP open", ASPRange, "a > b", {{ASPToken, "a > b"}}, ASPRange},
    {"> at a line start does not close ASP", ASPRange, ">", {{ASPToken, ">"}}, ASPRange},
    {"ASP opened",
     TextRange,
     "x<% y",
     {{TextToken, "x"}, {ASPToken, "<%"}, {ASPToken, " y"}},
     ASPRange},
    {"entity at a line start",
     TextRange,
     "&amp;x",
     {{TextToken, ""}, {EntityToken, "&amp;"}, {TextToken, "x"}},
     TextRange},
    {"entity in capitals",
     TextRange,
     "&AMP;",
     {{TextToken, ""}, {EntityToken, "&AMP;"}},
     TextRange},
    {"unrecognised ampersands are text",
     TextRange,
     "a & b &amp c",
     {{TextToken, "a & b &amp c"}},
     TextRange},
    {"&amp;amp; is one entity and text",
     TextRange,
     "&amp;amp;",
     {{TextToken, ""}, {EntityToken, "&amp;"}, {TextToken, "amp;"}},
     TextRange},
    {"two entities in a row",
     TextRange,
     "&nbsp;&nbsp;",
     {{TextToken, ""}, {EntityToken, "&nbsp;"}, {TextToken, ""}, {EntityToken, "&nbsp;"}},
     TextRange},
    {"& at the line's end is text", TextRange, "a&", {{TextToken, "a&"}}, TextRange},
    {"no entity inside a value",
     TextRange,
     "<a href=x?a=1&amp;b=2>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "href"},
      {SymbolToken, "="},
      {ValueToken, "x?a=1&amp;b=2"},
      {SymbolToken, ">"}},
     TextRange},
    {"a tab and the blanks after it are one space token",
     TextRange,
     "a\t  b",
     {{TextToken, "a"}, {SpaceToken, "\t  "}, {TextToken, "b"}},
     TextRange},
    {"two tabs are two space tokens",
     TextRange,
     "\t\t",
     {{SpaceToken, "\t"}, {SpaceToken, "\t"}},
     TextRange},
    {"a control character takes the following bytes up to 32",
     TextRange,
     "a \x01\x02 b",
     {{TextToken, "a "}, {SpaceToken, "\x01\x02 "}, {TextToken, "b"}},
     TextRange},
    {"carriage return and line feed are one space token",
     TextRange,
     "x\r\ny",
     {{TextToken, "x"}, {SpaceToken, "\r\n"}, {TextToken, "y"}},
     TextRange},
    {"line feed then carriage return are two",
     TagRange,
     "\n\r",
     {{SpaceToken, "\n"}, {SpaceToken, "\r"}},
     TagRange},
    {"<br/>",
     TextRange,
     "<br/>",
     {{SymbolToken, "<"}, {UndefKeyToken, "br/"}, {SymbolToken, ">"}},
     TextRange},
    {"a stray / is an identifier",
     TextRange,
     "<img src=a />",
     {{SymbolToken, "<"},
      {KeyToken, "img"},
      {SpaceToken, " "},
      {IdentifierToken, "src"},
      {SymbolToken, "="},
      {ValueToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "/"},
      {SymbolToken, ">"}},
     TextRange},
    {"blanks between < and the name",
     TextRange,
     "< p>",
     {{SymbolToken, "<"}, {SpaceToken, " "}, {KeyToken, "p"}, {SymbolToken, ">"}},
     TextRange},
    {"<?xml has an empty tag name",
     TextRange,
     "<?xml version=1.0?>",
     {{SymbolToken, "<"},
      {UndefKeyToken, ""},
      {IdentifierToken, "?xml"},
      {SpaceToken, " "},
      {IdentifierToken, "version"},
      {SymbolToken, "="},
      {ValueToken, "1.0?"},
      {SymbolToken, ">"}},
     TextRange},
    {"single quotes make no string",
     TextRange,
     "<a title='x y'>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "title"},
      {SymbolToken, "="},
      {ValueToken, "'x"},
      {SpaceToken, " "},
      {IdentifierToken, "y'"},
      {SymbolToken, ">"}},
     TextRange},
    {"value with %",
     TextRange,
     "<td width=50%>",
     {{SymbolToken, "<"},
      {KeyToken, "td"},
      {SpaceToken, " "},
      {IdentifierToken, "width"},
      {SymbolToken, "="},
      {ValueToken, "50%"},
      {SymbolToken, ">"}},
     TextRange},
    {"value with &",
     TextRange,
     "<a b=c&d>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "b"},
      {SymbolToken, "="},
      {ValueToken, "c&d"},
      {SymbolToken, ">"}},
     TextRange},
    {"a name beyond the tag table",
     TextRange,
     "<zzzzzzzzzz>",
     {{SymbolToken, "<"}, {IdentifierToken, "zzzzzzzzzz"}, {SymbolToken, ">"}},
     TextRange},
    {"name ended by -",
     TextRange,
     "<my-tag>",
     {{SymbolToken, "<"}, {UndefKeyToken, "my"}, {IdentifierToken, "-tag"}, {SymbolToken, ">"}},
     TextRange},
    {"bytes from 128 up are no tag name",
     TextRange,
     "<\xC3\xA9>",
     {{SymbolToken, "<"}, {UndefKeyToken, ""}, {IdentifierToken, "\xC3\xA9"}, {SymbolToken, ">"}},
     TextRange},
    {"bytes from 128 up are text",
     TextRange,
     "caf\xC3\xA9 x",
     {{TextToken, "caf\xC3\xA9 x"}},
     TextRange},
    {"NUL ends the tokens", TextRange, "ab\0<cd"s, {{TextToken, "ab"}}, TextRange},
    {"tag left open", TextRange, "<a", {{SymbolToken, "<"}, {KeyToken, "a"}}, TagRange},
    {"next line in the tag has no tag name",
     TagRange,
     "b=c>",
     {{IdentifierToken, "b"}, {SymbolToken, "="}, {ValueToken, "c"}, {SymbolToken, ">"}},
     TextRange},
    {"> and = in text are text", TextRange, "a > b = c", {{TextToken, "a > b = c"}}, TextRange},
    {"quotes in text are text", TextRange, "a \"b\"", {{TextToken, "a \"b\""}}, TextRange},
    {"< inside a tag opens a new tag",
     TextRange,
     "<a <b>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {SymbolToken, "<"},
      {KeyToken, "b"},
      {SymbolToken, ">"}},
     TextRange},
    {"< does not end a name inside a tag",
     TagRange,
     "x<!--y",
     {{IdentifierToken, "x<!--y"}},
     TagRange},
    {"<!-- after a blank inside a tag",
     TagRange,
     "x <!--",
     {{IdentifierToken, "x"}, {SpaceToken, " "}, {CommentToken, "<!--"}},
     CommentRange},
    {"= right after < gives a value",
     TagNameRange,
     "=x",
     {{SymbolToken, "="}, {ValueToken, "x"}},
     TagRange},
    {"> ends a value range", ValueRange, ">", {{SymbolToken, ">"}}, TextRange},
    {"blanks keep the value range", ValueRange, " ", {{SpaceToken, " "}}, ValueRange},
    {"stray & in a tag goes on as text",
     TextRange,
     "<a &amp;b>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {TextToken, ""},
      {TextToken, ""},
      {EntityToken, "&amp;"},
      {TextToken, "b>"}},
     TextRange},
    {"stray & where a value belongs",
     TextRange,
     "<a b=&x>",
     {{SymbolToken, "<"},
      {KeyToken, "a"},
      {SpaceToken, " "},
      {IdentifierToken, "b"},
      {SymbolToken, "="},
      {TextToken, ""},
      {TextToken, "&x>"}},
     TextRange},
    {"line started in EntityRange without a pending entity",
     EntityRange,
     "&lt;",
     {{TextToken, ""}, {TextToken, ""}, {EntityToken, "&lt;"}},
     TextRange},
    {"an unknown range scans as inside a tag",
     6,
     "a=b",
     {{IdentifierToken, "a"}, {SymbolToken, "="}, {ValueToken, "b"}},
     TagRange},
};

// The look expected of one attribute right after construction. Each of these values is compared
// twice, once as the current and once as the saved one, except the name, which has no saved form.
struct AttributeDefault {
    const char* displayName;
    TFontStyles style;
    TGraphicsColor foreground;
    TGraphicsColor background;
};

// A fresh attribute has 0 as its saved colours, not clNone, so the saved values match here only if
// the highlighter saves its defaults after it has set them.
TEST(HTMLHighlighter, CreatesTheTenAttributesWithTheirDefaults) {
    THTMLHighlighter h(nullptr);
    // Pairs each accessor with the name it must lead to, so two accessors that were swapped would
    // fail on the display name even where their colours and styles are the same, as with
    // Identifier and Symbol.
    const std::pair<THighlighterAttributes*, AttributeDefault> cases[] = {
        {h.ASPAttri(), {"Asp", {}, clBlack, clYellow}},
        {h.CommentAttri(), {"Comment", {}, clNone, clNone}},
        {h.IdentifierAttri(), {"Identifier", {fsBold}, clNone, clNone}},
        {h.KeyAttri(), {"Reserved word", {fsBold}, 0xFF0080, clNone}},
        {h.SpaceAttri(), {"Space", {}, clNone, clNone}},
        {h.SymbolAttri(), {"Symbol", {fsBold}, clNone, clNone}},
        {h.TextAttri(), {"Text", {}, clNone, clNone}},
        {h.UndefKeyAttri(), {"Unknown word", {fsBold}, clRed, clNone}},
        {h.ValueAttri(), {"Value", {}, 0xFF8000, clNone}},
        {h.AndAttri(), {"Escape ampersand", {fsBold}, clLime, clNone}},
    };
    for (const auto& [attribute, expected] : cases) {
        SCOPED_TRACE(expected.displayName);
        EXPECT_EQ(attribute->DisplayName(), expected.displayName);
        EXPECT_EQ(attribute->Style(), expected.style);
        EXPECT_EQ(attribute->Foreground(), expected.foreground);
        EXPECT_EQ(attribute->Background(), expected.background);
        // The saved values are what a later change is measured against, so they must equal the
        // current ones as long as nobody has changed the attribute.
        EXPECT_EQ(attribute->SavedStyle(), expected.style);
        EXPECT_EQ(attribute->SavedForeground(), expected.foreground);
        EXPECT_EQ(attribute->SavedBackground(), expected.background);
    }
    // The loop sees only the attributes that have an accessor in the table; the count catches one
    // that was registered besides them.
    EXPECT_EQ(h.AttributeCount(), 10);
}

// Covers the fixed answers that don't depend on a line, so no StartLine is needed before them.
TEST(HTMLHighlighter, DescribesItsLanguage) {
    THTMLHighlighter h(nullptr);
    EXPECT_EQ(h.LanguageName(), "HTML document");
    EXPECT_EQ(h.DefaultFilter(), "HTML Document (*.htm,*.html)|*.htm;*.html");
    EXPECT_EQ(h.ClassName(), "THTMLHighlighter");
    EXPECT_EQ(h.DefaultAttribute(0), h.CommentAttri());
    EXPECT_EQ(h.DefaultAttribute(1), h.IdentifierAttri());
    EXPECT_EQ(h.DefaultAttribute(2), h.KeyAttri());
    EXPECT_EQ(h.DefaultAttribute(4), h.SpaceAttri());
    // Category 3 is a gap between valid ones, so the loop probes it along with values below and
    // above the valid ones. Each must give null and not a neighbour's attribute.
    for (int category : {-1, 3, 5, 100}) EXPECT_EQ(h.DefaultAttribute(category), nullptr);
    const TCharSet chars = h.IdentifierChars();
    // 10 digits, 26 capitals and 26 small letters make 62. With the count fixed, testing both ends
    // of the three runs on the next line is enough to catch a run that is shifted or cut short.
    EXPECT_EQ(chars.count(), 62u);
    for (char c : std::string("09AZaz")) EXPECT_TRUE(chars.test(static_cast<unsigned char>(c)));
    // The int{} wrappers give the list a single element type; a mix of char and int would not
    // deduce. '/' is the code just before '0', and 128 and 255 are the ends of the upper half, so
    // letters beyond ASCII stay out of the set.
    for (int code : {int{'_'}, int{'-'}, int{'/'}, 128, 255}) EXPECT_FALSE(chars.test(code));
}

// There is no ClearRange before StartLine, so the range used is the one the constructor left. The
// first token is the empty text in front of the entity, which is why its kind is TextToken and not
// EntityToken.
TEST(HTMLHighlighter, StartsInTextRange) {
    THTMLHighlighter h(nullptr);
    EXPECT_EQ(h.CurrentRange(), TextRange);
    const TExactLine line("&amp;");
    h.StartLine(line.Text(), 0);
    EXPECT_EQ(h.TokenKind(), TextToken);
}

// One highlighter walks all rows in turn, so anything a row leaves behind in the object, such as
// an entity not yet used up, would show as a wrong token in a later row.
TEST(HTMLHighlighterLexer, TokensAndEndRangeOfEachCase) {
    THTMLHighlighter highlighter(nullptr);
    for (const LexCase& c : LexCases) {
        SCOPED_TRACE(c.name);
        const TLexedLine lexed = LexLine(highlighter, c.rangeIn, c.line);
        EXPECT_EQ(lexed.Tokens, c.tokens);
        EXPECT_EQ(lexed.EndRange, c.rangeOut);
        // Walks the same line again for rules that hold for any line. The result is compared as
        // text, so a failure prints what was returned and not just that something was wrong.
        EXPECT_EQ(TokenInvariantFault(highlighter, c.rangeIn, c.line), "");
    }
}

// The expected tokens aren't looked at here, only that both highlighters agree; the test above
// ties one of them to the table.
TEST(HTMLHighlighterLexer, EnabledDoesNotChangeColouring) {
    THTMLHighlighter enabled(nullptr);
    // Left as constructed. The comparison has a point because Enabled starts out false, which
    // BaseDefaults checks for the base class.
    THTMLHighlighter disabled(nullptr);
    enabled.SetEnabled(true);
    for (const LexCase& c : LexCases) {
        SCOPED_TRACE(c.name);
        const TLexedLine a = LexLine(enabled, c.rangeIn, c.line);
        const TLexedLine b = LexLine(disabled, c.rangeIn, c.line);
        EXPECT_EQ(a.Tokens, b.Tokens);
        EXPECT_EQ(a.EndRange, b.EndRange);
    }
}

// A null pointer stands for a line without text: the walk is at its end before any NextToken, the
// current token is empty, and the range stays as ClearRange set it, so the next line starts as
// text.
TEST(HTMLHighlighterLexer, AnAbsentLineIsEmpty) {
    THTMLHighlighter highlighter(nullptr);
    highlighter.ClearRange();
    highlighter.StartLine(nullptr, 0);
    EXPECT_TRUE(highlighter.AtLineEnd());
    EXPECT_EQ(highlighter.TokenSpan().size(), 0u);
    EXPECT_EQ(highlighter.CurrentRange(), TextRange);
}

// The text scan that yields "x" has already seen "&amp;" behind it and moved to EntityRange, so
// the range alone says that an entity comes next. The entity itself is remembered in the object,
// and must be dropped when a new line starts in that range.
TEST(HTMLHighlighterLexer, EntityFoundOnOneLineIsNotAppliedToTheNext) {
    THTMLHighlighter highlighter(nullptr);
    const TExactLine first("x&amp;");
    highlighter.ClearRange();
    highlighter.StartLine(first.Text(), 0);
    // ASSERT and not EXPECT, as the rest only means something if the walk stands on "x" with the
    // entity still ahead.
    ASSERT_EQ(highlighter.TokenText(), "x");
    // The caller stops here, with "&amp;" pending, and goes on in the range it
    // reads now. "&lt;" is shorter than "&amp;": applying it would overrun.
    const TRange midLine = highlighter.CurrentRange();
    ASSERT_EQ(midLine, EntityRange);
    // The same highlighter is used on purpose: a new one would have no entity pending and could
    // not show the difference.
    const TLexedLine next = LexLine(highlighter, midLine, "&lt;");
    // A line started in EntityRange with nothing to apply first gives an empty text token and
    // falls back to text. The text scan then stops at once before "&lt;", which gives the second
    // empty one. The same line started in TextRange would have just one.
    EXPECT_EQ(next.Tokens,
              (std::vector<TToken>{{TextToken, ""}, {TextToken, ""}, {EntityToken, "&lt;"}}));
}

// After "<" at byte 0, one NextToken leads to "td" at byte 1. The span must point into the
// caller's own buffer, so the line has to outlive each span taken from it, while TokenText gives a
// string that stands on its own.
TEST(HTMLHighlighterLexer, TokenTextCopiesWhatTokenSpanShowsInPlace) {
    THTMLHighlighter highlighter(nullptr);
    const TExactLine line("<td>x");
    highlighter.ClearRange();
    // Line index 3 must leave no trace in the result: TokenStart counts bytes within the line.
    highlighter.StartLine(line.Text(), 3);
    highlighter.NextToken();
    EXPECT_EQ(highlighter.TokenSpan().data(), line.Text() + 1);
    EXPECT_EQ(highlighter.TokenStart(), 1);
    EXPECT_EQ(highlighter.TokenText(), "td");
    EXPECT_EQ(highlighter.TokenKind(), KeyToken);
}

// Ties each token kind to the attribute that paints it. Two kinds share the value attribute,
// QuotedToken and ValueToken, and EndOfLineToken has none, so callers must expect null at the end
// of a line.
TEST(HTMLHighlighterLexer, EachKindHasItsAttribute) {
    THTMLHighlighter h(nullptr);
    // Indexed by kind, so the rows must stand in the numeric order of the kinds. The loop reads
    // only the second half of a pair; the first shows which kind the row is for. A new kind needs
    // its row at the matching place and a piece of line1 that produces it.
    const std::pair<int, THighlighterAttributes*> expected[] = {
        {EntityToken, h.AndAttri()},        {ASPToken, h.ASPAttri()},
        {CommentToken, h.CommentAttri()},   {IdentifierToken, h.IdentifierAttri()},
        {KeyToken, h.KeyAttri()},           {EndOfLineToken, nullptr},
        {SpaceToken, h.SpaceAttri()},       {QuotedToken, h.ValueAttri()},
        {SymbolToken, h.SymbolAttri()},     {TextToken, h.TextAttri()},
        {UndefKeyToken, h.UndefKeyAttri()}, {ValueToken, h.ValueAttri()},
    };
    // Between them these lines produce every kind.
    const TExactLine line1("<a b=c \"d\">&amp; x<!--y--><%z%><qq><zzzzzzzzzz>");
    // The tag gives symbol, key, space, identifier, value and quoted tokens; after it come the
    // entity, text, comment and ASP block. "qq" gives the unknown key, as it is short enough for
    // the tag table but not in it, while the ten z's lie beyond the table and count as an
    // identifier.
    std::vector<bool> seen(std::size(expected), false);
    h.ClearRange();
    h.StartLine(line1.Text(), 0);
    // The end is tested after the checks and not in the loop's head, so that EndOfLineToken is
    // checked and marked as seen too.
    for (;;) {
        const int kind = h.TokenKind();
        // These two must stop the test, because kind is used below as an index into expected and
        // seen.
        ASSERT_GE(kind, 0);
        ASSERT_LT(kind, static_cast<int>(std::size(expected)));
        SCOPED_TRACE(KindName(kind));
        EXPECT_EQ(h.TokenAttribute(), expected[kind].second);
        seen[kind] = true;
        if (h.AtLineEnd()) break;
        h.NextToken();
    }
    // A kind that never came up would leave its row unchecked without a failure, so each one must
    // have been seen.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

}  // namespace
