// Times the find bar's work on the 64 MiB corpus, each against a baseline
// timed in the same run, by turns:
//
// 1. counting every match of "return" (6 bytes), with its case kept and
//    folded, against a memmem loop over one contiguous copy of the file, and
//    of <a\s+href="[^"]*" against PCRE2's JIT over that copy, compiled as the
//    find bar compiles it;
// 2. find next from the top to the one "HTCPCP", at 99.6% of the corpus, and
//    to no match at all, against counting "return" as in 1;
// 3. replace all of "class=" (906,655 matches) by "klass=" in the corpus, and
//    of every space (1,772,767) by "_" in the 16 MiB line, then its undo and
//    redo, in an editing area with the HTML highlighter: prepared by the
//    replace-all job, written as one command, repainted; each case in fresh
//    processes, whose peak resident memory is its own, against the area's
//    load of the file;
// 4. going to line 600,000 with the repaint of a 1920x1080 area, against
//    Ctrl+End;
// and a paint with the search marks on, against one without, far along the
// 16 MiB line and deep in the corpus.
//
// The find bar's own figure, the time from a key in its field to the count
// and the marks on screen, belongs with these once the find bar exists.
//
//   search_bench [corpus folder]

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QProcess>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchApplication.h"
#include "BenchCorpus.h"
#include "BenchScreen.h"
#include "FindJob.h"
#include "HTMLHighlighter.h"
#include "LinePlace.h"
#include "MatchCount.h"
#include "ReplaceAllJob.h"
#include "Replacement.h"

namespace {

using namespace BenchCorpus;

const TSearchOptions Cased{true, false, false};
const TSearchOptions Folded{};
const TSearchOptions Regex{false, false, true};
constexpr const char* CountedLiteral = "return";
constexpr const char* HrefRegex = R"(<a\s+href="[^"]*")";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void Report(const char* what, double seconds, const char* against, double baseline, double target) {
    std::printf("  %s: %.1f ms; %s: %.1f ms; ratio %.2f (target <= %.1f)\n", what, seconds * 1e3,
                against, baseline * 1e3, seconds / baseline, target);
    std::fflush(stdout);
}

int CountWithMemmem(const std::string& text, std::string_view needle) {
    int count = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (const void* found = memmem(at, end - at, needle.data(), needle.size())) {
        ++count;
        at = static_cast<const char*>(found) + needle.size();
    }
    return count;
}

// PCRE2 over one contiguous text, compiled with the options the find bar
// gives a regular expression, so that what is left of the difference is the
// walk's own: its stretches of lines and its places.
class TPlainRegex {
  public:
    explicit TPlainRegex(std::string_view pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        fCode = pcre2_compile(
            reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
            PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF | PCRE2_CASELESS,
            &error, &offset, nullptr);
        pcre2_jit_compile(fCode, PCRE2_JIT_COMPLETE);
        fData = pcre2_match_data_create_from_pattern(fCode, nullptr);
    }
    ~TPlainRegex() {
        pcre2_match_data_free(fData);
        pcre2_code_free(fCode);
    }

    int Count(const std::string& text) const {
        int count = 0;
        PCRE2_SIZE at = 0;
        const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
        while (pcre2_match(fCode, subject, text.size(), at, PCRE2_NOTEMPTY, fData, nullptr) >= 0) {
            ++count;
            at = pcre2_get_ovector_pointer(fData)[1];
        }
        return count;
    }

  private:
    pcre2_code* fCode;
    pcre2_match_data* fData;
};

int CountInLines(const TLineStore& lines, const TSearchPattern& pattern) {
    TMatchCount count(lines, pattern, {0, 0});
    count.Run();
    return count.Total();
}

// The count of 1 for each way of matching, timed by turns with its baseline.
void BenchCounts(const TLineStore& lines, const std::string& text) {
    std::printf("1. counting every match in the corpus:\n");
    int counted = 0, baseline = 0;
    for (const TSearchOptions& options : {Cased, Folded}) {
        const TSearchPattern pattern(CountedLiteral, options, lines.Encoding());
        const auto [seconds, memmemSeconds] =
            MedianSecondsByTurns([&] { counted = CountInLines(lines, pattern); },
                                 [&] { baseline = CountWithMemmem(text, CountedLiteral); });
        const std::string what = std::string("\"") + CountedLiteral + "\", case " +
                                 (options.MatchCase ? "kept" : "folded") + " (" +
                                 std::to_string(counted) + " matches)";
        const std::string against =
            "memmem over a copy (" + std::to_string(baseline) + " matches, case kept)";
        Report(what.c_str(), seconds, against.c_str(), memmemSeconds,
               options.MatchCase ? 1.5 : 3.0);
    }
    const TSearchPattern pattern(HrefRegex, Regex, lines.Encoding());
    const TPlainRegex plain(HrefRegex);
    const auto [seconds, plainSeconds] = MedianSecondsByTurns(
        [&] { counted = CountInLines(lines, pattern); }, [&] { baseline = plain.Count(text); });
    const std::string what = std::string(HrefRegex) + " (" + std::to_string(counted) + " matches)";
    const std::string against =
        "PCRE2's JIT over a copy (" + std::to_string(baseline) + " matches)";
    Report(what.c_str(), seconds, against.c_str(), plainSeconds, 2.0);
}

// Find next from the top, timed by turns with the count of 1 in the same way
// of matching.
void BenchFindNext(const TLineStore& lines) {
    std::printf("2. find next from the top, against the count of \"%s\":\n", CountedLiteral);
    for (const TSearchOptions& options : {Cased, Folded}) {
        const TSearchPattern counted(CountedLiteral, options, lines.Encoding());
        for (const char* sought : {"HTCPCP", "zqxjkv"}) {
            const TSearchPattern pattern(sought, options, lines.Encoding());
            std::optional<TSearchMatch> found;
            const auto [seconds, countSeconds] = MedianSecondsByTurns(
                [&] {
                    TFindJob job(lines, pattern, {0, 0}, TSearchDirection::Forward);
                    job.Run();
                    found = job.Result();
                },
                [&] { CountInLines(lines, counted); });
            const std::string what =
                std::string("\"") + sought + "\", case " + (options.MatchCase ? "kept" : "folded") +
                (found ? ", found on line " + std::to_string(found->Start.Line + 1) : ", none");
            Report(what.c_str(), seconds, "the count", countSeconds, 1.5);
        }
    }
}

// Go to line 600,000 and Ctrl+End, each from the top, by turns.
void BenchGoToLine(const std::filesystem::path& folder, THTMLHighlighter& highlighter) {
    std::printf("4. go to a line, with a 1920x1080 paint:\n");
    TScreen screen(&highlighter, ReadFile(folder / "corpus-lf.html"), 0);
    const TBufferCoord place = screen.area.Buffer().NearestPlace(*ParseLinePlace("600000"));
    std::vector<double> goTo, bottom;
    for (int run = 0; run < Runs; ++run) {
        for (std::vector<double>* times : {&goTo, &bottom}) {
            screen.Key(ecEditorTop);
            const auto start = Clock::now();
            if (times == &goTo) {
                screen.area.SelectRange(place, place);
                screen.Paint();
            } else {
                screen.Key(ecEditorBottom);
            }
            times->push_back(SecondsSince(start));
        }
    }
    Report("line 600,000", Median(goTo), "Ctrl+End", Median(bottom), 1.5);
}

// A paint with the marks of a pattern that matches all over the text,
// against one without marks, at the caret's place on screen.
void BenchMarkedPaint(const char* where, TScreen& screen, const char* pattern) {
    const auto marks =
        std::make_shared<TSearchPattern>(pattern, Regex, screen.area.Lines().Encoding());
    const auto [marked, plain] = MedianSecondsByTurns(
        [&] {
            screen.area.SetSearchMarks(marks);
            screen.Paint();
        },
        [&] {
            screen.area.SetSearchMarks(nullptr);
            screen.Paint();
        });
    Report(where, marked, "without marks", plain, 1.5);
}

void BenchMarks(const std::filesystem::path& folder, THTMLHighlighter& highlighter) {
    std::printf("a 1920x1080 paint with the marks of <[^>]*> on:\n");
    TScreen longLine(&highlighter, ReadFile(folder / "oneline-16m.html"), 0);
    BenchMarkedPaint("at the end of the 16 MiB line", longLine, "<[^>]*>");
    TScreen deep(&highlighter, ReadFile(folder / "corpus-lf.html"), 500000);
    BenchMarkedPaint("at line 500,000 of the corpus", deep, "<[^>]*>");
}

// 3: what one fresh process measured.
struct TReplaceMeasure {
    double Load = 0, Replace = 0, Undo = 0, Redo = 0;
    long Peak = 0, Before = 0;
    int Count = 0;
};

struct TReplaceCase {
    const char* Name;
    const char* File;
    const char* Pattern;
    const char* Replacement;
};

const TReplaceCase ReplaceCases[] = {
    {"class", "corpus-lf.html", "class=", "klass="},
    {"space", "oneline-16m.html", " ", "_"},
};

// The child's side: the file loaded in a shown area, then Replace all, its
// undo and its redo, each with the repaint it asks for.
void MeasureReplace(const TReplaceCase& replace, const std::filesystem::path& folder) {
    THTMLHighlighter highlighter(nullptr);
    TEditArea area;
    area.SetHighlighter(&highlighter);
    area.resize(1280, 800);
    area.show();
    TReplaceMeasure m;
    auto start = Clock::now();
    area.Lines().LoadFile((folder / replace.File).string());
    QApplication::processEvents();
    m.Load = SecondsSince(start);
    m.Before = StatusBytes("VmRSS:");
    // From here on VmHWM is the peak reached after this.
    std::ofstream("/proc/self/clear_refs") << "5";
    start = Clock::now();
    {
        const TTextEncoding encoding = area.Lines().Encoding();
        const TSearchPattern pattern(replace.Pattern, Cased, encoding);
        const TReplacement replacement(replace.Replacement, false, 0, encoding);
        TReplaceAllJob job(area.Lines(), pattern, replacement);
        job.Run();
        m.Count = job.Count();
        area.ReplaceSpans(job.Spans());
        QApplication::processEvents();
    }
    m.Replace = SecondsSince(start);
    for (auto [command, seconds] : {std::pair{ecUndo, &m.Undo}, std::pair{ecRedo, &m.Redo}}) {
        start = Clock::now();
        area.ExecuteCommand(command);
        QApplication::processEvents();
        *seconds = SecondsSince(start);
    }
    m.Peak = StatusBytes("VmHWM:");
    std::printf("%.6f %.6f %.6f %.6f %ld %ld %d\n", m.Load, m.Replace, m.Undo, m.Redo, m.Peak,
                m.Before, m.Count);
}

TReplaceMeasure RunReplaceChild(const char* self, const TReplaceCase& replace,
                                const std::filesystem::path& folder) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--replace"), QString::fromUtf8(replace.Name),
                 QString::fromStdString(folder.string())});
    child.waitForFinished(-1);
    TReplaceMeasure m;
    const QByteArray out = child.readAllStandardOutput();
    if (std::sscanf(out.constData(), "%lf %lf %lf %lf %ld %ld %d", &m.Load, &m.Replace, &m.Undo,
                    &m.Redo, &m.Peak, &m.Before, &m.Count) != 7) {
        std::fprintf(stderr, "%s: the measuring process failed\n", replace.Name);
        std::exit(1);
    }
    return m;
}

void BenchReplaceAll(const char* self, const std::filesystem::path& folder) {
    constexpr int ProcessRuns = 3;
    std::printf(
        "3. replace all, its undo and its redo, with their repaints; medians of %d fresh "
        "processes, the baseline the area's load of the file in the same process:\n",
        ProcessRuns);
    for (const TReplaceCase& replace : ReplaceCases) {
        const double fileBytes =
            static_cast<double>(std::filesystem::file_size(folder / replace.File));
        std::vector<double> load, all, undo, redo, peak, growth;
        int count = 0;
        for (int run = 0; run < ProcessRuns; ++run) {
            const TReplaceMeasure m = RunReplaceChild(self, replace, folder);
            load.push_back(m.Load);
            all.push_back(m.Replace);
            undo.push_back(m.Undo);
            redo.push_back(m.Redo);
            peak.push_back(m.Peak / fileBytes);
            growth.push_back((m.Peak - m.Before) / fileBytes);
            count = m.Count;
        }
        std::printf(
            "  \"%s\" by \"%s\" in %s, %d matches: %.3f s (target <= 1), undo %.3f s, redo %.3f s "
            "(targets <= 0.5); the load %.3f s, ratios %.2f, %.2f, %.2f; peak resident %.2f x "
            "the file (target <= 3), %.2f x above the resident size before\n",
            replace.Pattern, replace.Replacement, replace.File, count, Median(all), Median(undo),
            Median(redo), Median(load), Median(all) / Median(load), Median(undo) / Median(load),
            Median(redo) / Median(load), Median(peak), Median(growth));
        std::fflush(stdout);
    }
}

const TReplaceCase& ReplaceCaseNamed(const std::string& name) {
    for (const TReplaceCase& replace : ReplaceCases)
        if (name == replace.Name) return replace;
    std::fprintf(stderr, "no replace case %s\n", name.c_str());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchApplication application(argv);
    if (argc > 2 && std::string(argv[1]) == "--replace") {
        char* folderArgs[] = {argv[0], argc > 3 ? argv[3] : nullptr};
        MeasureReplace(ReplaceCaseNamed(argv[2]), Folder(argc > 3 ? 2 : 1, folderArgs));
        return 0;
    }
    const std::filesystem::path folder = Folder(argc, argv);
    std::printf("medians of %d runs\n", Runs);
    {
        TLineStore lines;
        lines.LoadFile((folder / "corpus-lf.html").string());
        BenchCounts(lines, ReadFile(folder / "corpus-lf.html"));
        BenchFindNext(lines);
    }
    BenchReplaceAll(argv[0], folder);
    THTMLHighlighter highlighter(nullptr);
    BenchGoToLine(folder, highlighter);
    BenchMarks(folder, highlighter);
    return 0;
}
