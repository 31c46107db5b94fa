// Times the find bar's work on the 64 MiB corpus loaded in an editing area
// with the HTML highlighter: finding a match, going around the end, counting
// every match, and Replace all, each for patterns that take the line-by-line
// way and the PCRE2 way. What matters to the user besides the total is the
// longest spell in which the window cannot answer: one slice of the search,
// one turn of the event loop, which must stay short however long the whole
// runs. The turn that ends a Replace all writes the change as one command,
// an edit of most of the document, and is told apart: it is timed against
// the undo of that command, which costs as much.
//
//   find_bar_bench [corpus folder]

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BenchApplication.h"
#include "BenchCorpus.h"
#include "EditArea.h"
#include "HTMLHighlighter.h"
#include "SearchSession.h"

namespace {

using namespace BenchCorpus;

// The longest turn of the event loop stays under this, a pause no one notices
// while typing.
constexpr double TargetSliceSeconds = 0.05;
// A character typed into the field shows its match within a frame.
constexpr double TypedTargetSeconds = 0.016;

struct TTiming {
    double Seconds = 0;
    double LongestSlice = 0;
    // The turn in which the search or the Replace all came to its end.
    double Finish = 0;
    int Slices = 0;
};

// Starts the work, then turns the event loop until it is done, timing each turn.
template <class Start>
TTiming Timed(TSearchSession& session, Start&& start) {
    TTiming timing;
    const auto begin = Clock::now();
    start();
    timing.LongestSlice = SecondsSince(begin);
    while (session.Working()) {
        const bool busy = session.Busy();
        const auto turn = Clock::now();
        QApplication::processEvents();
        const double seconds = SecondsSince(turn);
        if (busy && !session.Busy())
            timing.Finish = seconds;
        else
            timing.LongestSlice = std::max(timing.LongestSlice, seconds);
        ++timing.Slices;
    }
    timing.Seconds = SecondsSince(begin);
    return timing;
}

bool Report(const char* what, const TTiming& timing) {
    const bool met = timing.LongestSlice <= TargetSliceSeconds;
    std::printf("%-40s %7.3f s  %3d slices, longest %5.1f ms (target %.0f ms) %s\n", what,
                timing.Seconds, timing.Slices, timing.LongestSlice * 1000,
                TargetSliceSeconds * 1000, met ? "ok" : "MISSED");
    return met;
}

struct TPattern {
    const char* Name;
    const char* Text;
    TSearchOptions Options;
    const char* Replacement;
};

const TPattern Patterns[] = {
    {"plain, case kept (line by line)", "</table>", {true, false, false}, "</TABLE>"},
    {"plain, case folded (PCRE2)", "</table>", {}, "</TABLE>"},
    {"regular expression", "<a\\s+href=\"([^\"]*)\"", {false, false, true}, "<a href='$1'"},
};

// Types the pattern into the field a character at a time, each followed by a
// paint of the window, as a user sees it; between two characters the event
// loop turns once, so the count of the pattern before is under way when the
// next character comes. Returns the median and the longest time from a
// character to its painted match.
std::pair<double, double> TypedCharacters(TSearchSession& session, TEditArea& area,
                                          const TPattern& pattern) {
    const QString text = QString::fromUtf8(pattern.Text);
    std::vector<double> seconds;
    for (int length = 1; length <= text.size(); ++length) {
        const auto start = Clock::now();
        session.SetPattern(text.left(length), pattern.Options);
        area.viewport()->repaint();
        seconds.push_back(SecondsSince(start));
        QApplication::processEvents();
    }
    Timed(session, [] {});
    return {Median(seconds), *std::max_element(seconds.begin(), seconds.end())};
}

}  // namespace

int main(int argc, char** argv) {
    TBenchApplication application(argv);
    const std::filesystem::path corpus = Folder(argc, argv) / "corpus-lf.html";
    THTMLHighlighter highlighter(nullptr);
    TEditArea area;
    area.SetHighlighter(&highlighter);
    area.resize(1920, 1080);
    area.show();
    area.Model().LoadDocument(corpus.string());
    QApplication::processEvents();
    TSearchSession session(area);
    session.SetWatched(true);
    std::printf("%s: %d lines\n", corpus.filename().c_str(), area.Lines().Count());

    bool met = true;
    for (const TPattern& pattern : Patterns) {
        std::printf("\n%s: %s\n", pattern.Name, pattern.Text);
        area.SelectRange({0, 0}, {0, 0});
        const auto [typedMedian, typedLongest] = TypedCharacters(session, area, pattern);
        met &= typedLongest <= TypedTargetSeconds;
        std::printf("%-40s median %5.1f ms, longest %5.1f ms (target %.0f ms) %s\n",
                    "a character typed, to its painted match", typedMedian * 1000,
                    typedLongest * 1000, TypedTargetSeconds * 1000,
                    typedLongest <= TypedTargetSeconds ? "ok" : "MISSED");
        session.SetPattern({}, pattern.Options);
        area.SelectRange({0, 0}, {0, 0});
        met &= Report("typed: first match and the whole count", Timed(session, [&] {
                          session.SetPattern(QString::fromUtf8(pattern.Text), pattern.Options);
                      }));
        std::printf("  %s\n", session.StatusText().toStdString().c_str());
        // From the last line, so that the match is found after going around.
        area.SelectRange({area.Lines().Count() - 1, 0}, {area.Lines().Count() - 1, 0});
        met &=
            Report("F3 around the end, and the count", Timed(session, [&] { session.FindNext(); }));
        const TTiming replaceAll =
            Timed(session, [&] { session.ReplaceAll(QString::fromUtf8(pattern.Replacement)); });
        met &= Report("Replace all, and the count", replaceAll);
        std::printf("  %s\n", session.StatusText().toStdString().c_str());
        const auto undo = Clock::now();
        area.ExecuteCommand(ecUndo);
        std::printf("%-40s %7.3f s, its undo %.3f s\n", "  the one command writing it",
                    replaceAll.Finish, SecondsSince(undo));
        // The undo starts the count again.
        Timed(session, [] {});
    }
    return met ? 0 : 1;
}
