/*
 * Checks how a search pattern can fail: a bad expression throws ESearchPattern while it is
 * compiled, one that backtracks too long throws ESearchLimit while a job runs it, and signs of
 * expression syntax in a plain pattern are no fault. The faults and the runaway expressions are
 * tables of cases, and the jobs stand in a table of functions, so that each runaway case goes
 * through each job.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FindJob.h"
#include "MatchCount.h"
#include "ReplaceAllJob.h"
#include "Replacement.h"
#include "SearchErrors.h"
#include "SearchFixtures.h"
#include "StoreFixtures.h"

namespace {

struct FaultCase {
    const char* name;
    std::string pattern;
    TSearchOptions options;
    // The character at fault, from 1, and what the user reads.
    int position;
    std::string message;
};

// A bracket left open is reported one past the end, 5 for the four characters of "ab(c", and a
// bracket too many at its own place, 2 in "a)b". Positions count characters, so "мир(" gives 5
// though it has 7 bytes. In "a)(b" the brackets would pair up if a group were put around the text,
// so with whole words that row fails unless the expression is judged as typed.
const FaultCase FaultCases[] = {
    {"an open bracket", "ab(c", Regex, 5, "не закрыта скобка «(»"},
    {"a closing bracket too many", "a)b", Regex, 2, "лишняя скобка «)»"},
    {"an open class", "x[ab", Regex, 5, "не закрыта скобка «[»"},
    {"nothing to repeat", "*a", Regex, 1, "повторять нечего"},
    {"a repeat out of order", "a{3,1}", Regex, 6, "неверный повтор"},
    {"a backslash at the end", "ab\\", Regex, 4, "обратная косая черта в конце"},
    {"a range backwards", "[z-a]", Regex, 4, "диапазон в обратном порядке"},
    {"a group that is not there", "(a)\\2", Regex, 5, "ссылка на несуществующую группу"},
    {"any other fault", "(?<=a+)b", Regex, 1, "ошибка в записи выражения"},
    {"counted in characters", "мир(", Regex, 5, "не закрыта скобка «(»"},
    {"with whole words, where the user made it", "a)(b", WordsRegex, 2, "лишняя скобка «)»"},
    {"with whole words, an open bracket", "ab(c", WordsRegex, 5, "не закрыта скобка «(»"},
};

TEST(SearchPattern, ABadExpressionSaysWhereAndWhat) {
    for (const FaultCase& c : FaultCases) {
        SCOPED_TRACE(c.name);
        try {
            TSearchPattern(c.pattern, c.options, TTextEncoding::Utf8);
            ADD_FAILURE() << "no fault found";
        } catch (const ESearchPattern& e) {
            EXPECT_EQ(e.Position, c.position);
            EXPECT_EQ(e.what(), "Ошибка в регулярном выражении, позиция " +
                                    std::to_string(c.position) + ": " + c.message);
        }
    }
}

// PCRE2 compiles a pattern into 64 KiB at most, which a pasted text of some
// tens of thousands of characters passes: the search says so, and of a plain
// pattern not that an expression is at fault.
TEST(SearchPattern, APatternTooLongToCompileSaysSo) {
    // With its line break the text has 40001 characters, so the position expected of the
    // expression below, 40002, is one past the end.
    const std::string text = std::string(40000, 'a') + "\n";
    for (const TSearchOptions options : {Plain, Cased, Words}) {
        try {
            TSearchPattern(text, options, TTextEncoding::Utf8);
            ADD_FAILURE() << "taken";
        } catch (const ESearchPattern& e) {
            EXPECT_STREQ(e.what(), "Образец поиска слишком длинный");
        }
    }
    try {
        TSearchPattern(text, Regex, TTextEncoding::Utf8);
        ADD_FAILURE() << "taken";
    } catch (const ESearchPattern& e) {
        EXPECT_STREQ(e.what(),
                     "Ошибка в регулярном выражении, позиция 40002: выражение слишком длинное");
    }
}

TEST(SearchPattern, APlainPatternIsNeverAFault) {
    for (const TSearchOptions options : {Plain, Cased, Words, CasedWords}) {
        for (const char* text : {"ab(c", "a)b", "[", "*a", "ab\\", "\\Q", "(?<=a+)b"}) {
            SCOPED_TRACE(text);
            TLineStore store;
            // The blanks around the text let it count as whole words too, and exactly one match
            // shows that its signs were taken literally.
            Fill(store, {std::string("x ") + text + " y"});
            const TSearchPattern pattern(text, options, TTextEncoding::Utf8);
            EXPECT_EQ(WalkAll(store, pattern).size(), 1u);
        }
    }
}

// Each kind of job that walks the document, run to its end.
const std::pair<const char*, std::function<void(const TLineStore&, const TSearchPattern&)>> Runs[] =
    {
        {"walk",
         [](const TLineStore& lines, const TSearchPattern& pattern) { WalkAll(lines, pattern); }},
        {"find",
         [](const TLineStore& lines, const TSearchPattern& pattern) {
             // A backward search from the top has nothing before it, so it has to wrap to the end,
             // and that way it meets the long line.
             TFindJob(lines, pattern, {0, 0}, TSearchDirection::Backward).Run();
         }},
        {"count",
         [](const TLineStore& lines, const TSearchPattern& pattern) {
             TMatchCount(lines, pattern, {0, 0}).Run();
         }},
        {"replace all",
         [](const TLineStore& lines, const TSearchPattern& pattern) {
             const TReplacement replacement("x", true, pattern.GroupCount(), lines.Encoding());
             TReplaceAllJob(lines, pattern, replacement).Run();
         }},
};

std::string RepeatedWords(int count) {
    std::string words;
    for (int i = 0; i < count; ++i) words += "abc ";
    return words;
}

struct RunawayCase {
    const char* name;
    std::string pattern;
    std::string line;
    TTextEncoding encoding = TTextEncoding::Utf8;
};

// Each line has a long run that the nested repeats can divide in a huge number of ways, then a
// character that keeps $ from matching, so the matcher would have to try them all before giving
// up.
const RunawayCase RunawayCases[] = {
    {"nested repeats", "(a+)+$", std::string(100000, 'a') + "b"},
    {"words and blanks repeated", "(\\w+\\s?)+$", RepeatedWords(5000) + "!"},
    {"in a single-byte document", "(ж+)+$", std::string(100000, '\xE6') + "b",
     TTextEncoding::Windows1251},
};

TEST(SearchPattern, RunawayMatchingStopsEveryJob) {
    for (const RunawayCase& c : RunawayCases) {
        TLineStore store;
        // The encoding is set before the lines are added, and the pattern below is made for the
        // same one: the last case has its line in Windows-1251 bytes, not in UTF-8.
        store.SetEncoding(c.encoding);
        store.Add("a short line first");
        store.Add(c.line);
        const TSearchPattern pattern(c.pattern, Regex, c.encoding);
        for (const auto& [name, run] : Runs) {
            SCOPED_TRACE(std::string(c.name) + ", " + name);
            try {
                run(store, pattern);
                ADD_FAILURE() << "the matching ran to its end";
            } catch (const ESearchLimit& e) {
                EXPECT_STREQ(e.what(),
                             "Выражение слишком сложно для этого текста: поиск остановлен");
            }
        }
    }
}

// The limits hold for each match: many short lines, each well within them,
// never add up to a runaway.
TEST(SearchPattern, NestedRepeatsOnShortLinesStayWithinTheLimits) {
    TLineStore store;
    // Twelve a's can be divided among the repeats in 2^11 = 2048 ways, so a line fails at its b
    // after little work, but 2000 such lines would come to millions of tries if they were counted
    // together.
    for (int i = 0; i < 2000; ++i) store.Add(std::string(12, 'a') + "b");
    const TSearchPattern pattern("(a+)+$", Regex, TTextEncoding::Utf8);
    for (const auto& [name, run] : Runs) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(run(store, pattern));
    }
}

}  // namespace
