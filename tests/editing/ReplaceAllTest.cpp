/*
 * Checks Replace all from the search text to the edited store. A pattern and a replacement are
 * built for the store's encoding, a job walks the store and gathers spans of new bytes, and the
 * edit buffer then applies those spans as a single undo step. Spans carry line and byte positions,
 * so they must be applied to the store as the job read it. Expected results come from tables or
 * from a naive search over the joined text. A walk started below the top and a replacement naming
 * a group the pattern lacks are checked too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditBuffer.h"
#include "ReplaceAllJob.h"
#include "Replacement.h"
#include "SearchErrors.h"
#include "SearchFixtures.h"
#include "StoreFixtures.h"

namespace {

// The tables are written in UTF-8 while the store holds bytes of its own encoding, so expected
// lines are converted before they are compared.
std::vector<std::string> Encoded(TTextEncoding encoding, const std::vector<std::string>& lines) {
    std::vector<std::string> bytes;
    for (const std::string& line : lines) bytes.push_back(EncodeUtf8(encoding, line));
    return bytes;
}

// A buffer over a store in an encoding, as the find bar edits it.
struct Document {
    Document(TTextEncoding encoding, const std::vector<std::string>& utf8Lines) {
        FillEncoded(store, encoding, utf8Lines);
        // Trimming is on so that the row with trailing blanks proves something: "b  " put in by a
        // replacement must keep both blanks.
        buffer.Options.TrimTrailingSpaces = true;
    }
    // Declared before the buffer, which binds to it: members are initialised in this order. The
    // constructor's body fills the store afterwards, past the buffer, and the tests rely on that
    // leaving no undo step.
    TLineStore store;
    TEditBuffer buffer{store};
};

struct ReplaceCase {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern;
    TSearchOptions options;
    std::string replacement;
    // Matches replaced, not lines or spans. With 0 the test stops after comparing the count.
    int count;
    std::vector<std::string> after;
    TTextEncoding encoding = TTextEncoding::Utf8;
};

// In the second row "a=1" gives "1:a$": $2 is "1", the colon is literal, ${1} is "a" and $$ is one
// dollar. A character the encoding lacks is written as a decimal reference, so the euro becomes
// &#8364; in KOI8-R but stays one character in Windows-1251.
const ReplaceCase ReplaceCases[] = {
    {"every match, case folded", {"a b A", "a"}, "a", Plain, "x", 3, {"x b x", "x"}},
    {"groups and a dollar",
     {"a=1, b=2", "c=3"},
     "(\\w)=(\\d)",
     Regex,
     "$2:${1}$$",
     3,
     {"1:a$, 2:b$", "3:c$"}},
    {"$0 is the whole match", {"x 12 y 345"}, "\\d+", Regex, "<$0>", 2, {"x <12> y <345>"}},
    {"braces end the number", {"ab"}, "(a)", Regex, "${1}0", 1, {"a0b"}},
    {"a group that took no part", {"ab"}, "(a)|(b)", Regex, "<$1|$2>", 2, {"<a|><|b>"}},
    {"a group across lines", {"ab", "cd"}, "(b\\nc)", Regex, "<$1>", 1, {"a<b", "c>d"}},
    {"a dollar not before a number", {"a"}, "a", Regex, "$x ${y} $", 1, {"$x ${y} $"}},
    {"dollars of a plain pattern are plain", {"a"}, "a", Plain, "$1$$", 1, {"$1$$"}},
    {"a line break in the replacement", {"a;b"}, ";", Cased, "\r\n", 1, {"a", "b"}},
    {"replaced line breaks join lines", {"a", "b", "c"}, "\n", Cased, " ", 2, {"a b c"}},
    {"control characters but the tab are dropped", {"a"}, "a", Plain, "x\x01\ty", 1, {"x\ty"}},
    {"trailing blanks stay", {"a b"}, "b", Cased, "b  ", 1, {"a b  "}},
    {"KOI8-R cannot hold the euro",
     {"цена 5"},
     "5",
     Cased,
     "5 €",
     1,
     {"цена 5 &#8364;"},
     TTextEncoding::Koi8R},
    {"Windows-1251 holds the euro",
     {"цена 5"},
     "5",
     Cased,
     "5 €",
     1,
     {"цена 5 €"},
     TTextEncoding::Windows1251},
    {"Windows-1252 cannot hold the rouble",
     {"prix 5"},
     "5",
     Cased,
     "5 ₽",
     1,
     {"prix 5 &#8381;"},
     TTextEncoding::Windows1252},
    {"no single-byte encoding holds an emoji",
     {"да"},
     "да",
     Plain,
     "😀",
     1,
     {"&#128512;"},
     TTextEncoding::Cp866},
    {"groups keep the document's own bytes",
     {"ключ=мир"},
     "(\\w+)=(\\w+)",
     Regex,
     "$2=$1",
     1,
     {"мир=ключ"},
     TTextEncoding::Windows1251},
    {"groups in CP866",
     {"ключ=мир"},
     "(\\w+)=(\\w+)",
     Regex,
     "$2=$1",
     1,
     {"мир=ключ"},
     TTextEncoding::Cp866},
    {"Cyrillic folded",
     {"мир Мир МИР"},
     "МИР",
     Plain,
     "дом",
     3,
     {"дом дом дом"},
     TTextEncoding::Iso8859_5},
    {"no match changes nothing", {"abc"}, "x", Plain, "y", 0, {"abc"}},
};

TEST(ReplaceAllJob, ReplacesEveryMatchAsOneUndoStep) {
    for (const ReplaceCase& c : ReplaceCases) {
        SCOPED_TRACE(c.name);
        Document doc(c.encoding, c.lines);
        const TSearchPattern pattern(c.pattern, c.options, c.encoding);
        // The regex flag decides whether a dollar can name a group, and the pattern's group count
        // sets the highest number allowed, so the pattern has to be built first.
        const TReplacement replacement(c.replacement, c.options.Regex, pattern.GroupCount(),
                                       c.encoding);
        TReplaceAllJob job(doc.store, pattern, replacement);
        job.Run();
        ASSERT_EQ(job.Count(), c.count);
        // Without a match there is no edit, hence no step for the undo checks below to take back.
        if (c.count == 0) continue;
        doc.buffer.ReplaceSpans(job.Spans());
        EXPECT_EQ(LinesOf(doc.store), Encoded(c.encoding, c.after));
        doc.buffer.Undo();
        EXPECT_EQ(LinesOf(doc.store), Encoded(c.encoding, c.lines)) << "undo gives the bytes back";
        // A single Undo has run, so a history that is now empty shows that all the spans went in
        // together.
        EXPECT_FALSE(doc.buffer.UndoHistory().CanUndo()) << "one step";
        doc.buffer.Redo();
        EXPECT_EQ(LinesOf(doc.store), Encoded(c.encoding, c.after));
    }
}

TEST(ReplaceAllJob, CloseMatchesShareASpanFromTheFirstMatchToTheLast) {
    Document doc(TTextEncoding::Utf8, {"keep", "a x", "x b", "keep"});
    const TSearchPattern pattern("x", Plain, TTextEncoding::Utf8);
    const TReplacement replacement("yy", false, 0, TTextEncoding::Utf8);
    TReplaceAllJob job(doc.store, pattern, replacement);
    job.Run();
    ASSERT_EQ(job.Spans().size(), 1u);
    EXPECT_EQ(job.Spans()[0].Start, (TBufferCoord{1, 2}));
    EXPECT_EQ(job.Spans()[0].End, (TBufferCoord{2, 1}));
    EXPECT_EQ(job.Spans()[0].Bytes, "yy\nyy");
    doc.buffer.ReplaceSpans(job.Spans());
    EXPECT_EQ(doc.buffer.Caret(), (TBufferCoord{2, 2})) << "after the new text";
}

// The document's text, lines joined by '\n'.
std::string TextOf(const TLineStore& store) {
    std::string text;
    // The break goes before every line but the first, so the text has none at its end.
    for (int i = 0; i < store.Count(); ++i) text += (i ? "\n" : "") + std::string(store.GetLine(i));
    return text;
}

// The reference result for literal, case-sensitive patterns. Each search resumes in the source
// text just past the last match, so matches never overlap and inserted text is not searched again.
// An empty search string must not be passed: the position would not advance and the loop would not
// end.
std::string Replaced(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        out.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    // Copies what follows the last match, or the whole text when there was none.
    return out.append(text, done);
}

TEST(MatchWalk, AWalkFromALaterLineSeesTheTextBeforeIt) {
    TLineStore store;
    Fill(store, {"ax", "y", "y"});
    const TSearchPattern lookBack("(?<=x\\n)y", CasedRegex, TTextEncoding::Utf8);
    TMatchWalk walk(store, lookBack, {1, 0});
    ASSERT_TRUE(walk.Next());
    EXPECT_EQ(walk.Match().Start, (TBufferCoord{1, 0}));
    EXPECT_FALSE(walk.Next());
    const TSearchPattern documentStart("\\Ay", CasedRegex, TTextEncoding::Utf8);
    // \A holds at the start of the document only, not at the place where the walk begins.
    EXPECT_FALSE(TMatchWalk(store, documentStart, {1, 0}).Next());
}

// Has no expected lines: the result is computed by the naive replacement, so patterns here must be
// plain, non-empty text.
struct ReplaceAllCase {
    const char* name;
    std::vector<std::string> lines;
    std::string pattern, replacement;
};

// Spans far apart, several spans on one long line, and matches that take
// line breaks away or bring them.
const ReplaceAllCase ReplaceAllCases[] = {
    {"matches at either end of a long document",
     [] {
         std::vector<std::string> lines(200, "filler");
         lines.front() = lines.back() = "x marks";
         return lines;
     }(),
     "x", "yy"},
    {"a line longer than a span",
     [] {
         std::string line;
         // Builds a line of 3 MiB with 1,048,576 matches, each of which brings in a line break.
         for (int i = 0; i < (1 << 20); ++i) line += "ab ";
         return std::vector<std::string>{line, "ab"};
     }(),
     "ab", "<\n>"},
    {"line breaks taken away", {"a", "b", "a", "b", "c"}, "a\nb", "ab"},
};

TEST(ReplaceAllJob, SpansFarApartOrOnOneLongLineGiveTheNaiveResultAndUndoGivesItBack) {
    for (const ReplaceAllCase& c : ReplaceAllCases) {
        SCOPED_TRACE(c.name);
        TLineStore store;
        Fill(store, c.lines);
        TEditBuffer buffer(store);
        const std::string before = TextOf(store);
        // Case has to count here because the naive replacement compares exact bytes.
        const TSearchPattern pattern(c.pattern, Cased, TTextEncoding::Utf8);
        const TReplacement replacement(c.replacement, false, 0, TTextEncoding::Utf8);
        TReplaceAllJob job(store, pattern, replacement);
        job.Run();
        buffer.ReplaceSpans(job.Spans());
        const std::string after = Replaced(before, c.pattern, c.replacement);
        EXPECT_EQ(TextOf(store), after);
        EXPECT_EQ(buffer.UndoHistory().UndoCount(), 1);
        buffer.Undo();
        EXPECT_EQ(TextOf(store), before);
        buffer.Redo();
        EXPECT_EQ(TextOf(store), after);
    }
}

// Escape while a long Replace all is being made ready drops the job: the
// document must be as it was, with nothing to undo.
TEST(ReplaceAllJob, AJobDroppedBeforeItIsDoneChangesNothing) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; ++i) lines.push_back("<td>" + std::to_string(i) + "</td>");
    Document doc(TTextEncoding::Utf8, lines);
    const TSearchPattern pattern("<(td)>", Regex, TTextEncoding::Utf8);
    const TReplacement replacement("<th class=$1>", true, 1, TTextEncoding::Utf8);
    {
        TReplaceAllJob job(doc.store, pattern, replacement);
        // Step returns true once the job is done. Three steps of 65,536 come to 196,608, while the
        // lines hold about 1.4 million bytes, so the job is still midway.
        for (int step = 0; step < 3; ++step) ASSERT_FALSE(job.Step(64 * 1024));
        EXPECT_GT(job.Progress(), 0.0);
        EXPECT_LT(job.Progress(), 1.0);
    }
    // The job has gone out of scope by now, so this also covers what its destruction does to the
    // store.
    EXPECT_EQ(LinesOf(doc.store), lines);
    EXPECT_FALSE(doc.buffer.UndoHistory().CanUndo());
}

struct MissingGroupCase {
    const char* name;
    std::string text;
    int groupCount;
    // Counted from 0 in characters, and points just after the dollar: in "мир $5" that is 5,
    // though it would be 8 in UTF-8 bytes.
    int position;
    std::string message;
};

const MissingGroupCase MissingGroupCases[] = {
    {"one past the last", "$2", 1, 1, "В выражении нет группы 2"},
    {"in braces", "ab${3}", 2, 3, "В выражении нет группы 3"},
    {"too long a number", "$99999", 5, 1, "В выражении нет группы 99999"},
    {"counted in characters", "мир $5", 0, 5, "В выражении нет группы 5"},
};

TEST(Replacement, AGroupThePatternLacksIsAFault) {
    for (const MissingGroupCase& c : MissingGroupCases) {
        SCOPED_TRACE(c.name);
        try {
            // The constructor itself must throw; reaching the next line means the fault was
            // missed.
            TReplacement(c.text, true, c.groupCount, TTextEncoding::Utf8);
            ADD_FAILURE() << "no fault found";
        } catch (const ESearchPattern& e) {
            EXPECT_EQ(e.Position, c.position);
            EXPECT_EQ(e.what(), c.message);
        }
        // As plain text the same dollars name no group, so a group count of 0 is no fault.
        EXPECT_NO_THROW(TReplacement(c.text, false, 0, TTextEncoding::Utf8)) << "plain text";
    }
}

}  // namespace
