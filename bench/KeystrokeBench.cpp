// Times one typed character and then its undo, each with the scan it causes
// and a paint of a 1920x1080 editing area scrolled to the caret: at the end
// of the 16 MiB line against the end of a 1 KiB line, and at line 500,000 of
// the 64 MiB corpus against a document of 1,000 of its lines, each pair in
// the same run and by turns; a line break is timed as well on the long line.
// Both pairs run with the HTML highlighter and without one, which leaves the
// cost of the scan out. Also the resident memory that 1,000 keystrokes at the
// end of the 16 MiB line add.
//
//   keystroke_bench [corpus folder]

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchApplication.h"
#include "BenchCorpus.h"
#include "BenchScreen.h"
#include "HTMLHighlighter.h"
#include "LineStore.h"

namespace {

using namespace BenchCorpus;

constexpr int Keystrokes = 41;

struct TKeyTimes {
    double Typed;
    double Undone;
};

// Medians of a keystroke, a typed character unless told, and of its undo on
// each screen, by turns.
std::pair<TKeyTimes, TKeyTimes> TimeByTurns(TScreen& first, TScreen& second,
                                            TEditCommand command = ecChar,
                                            std::string_view text = "x") {
    std::vector<double> typed[2], undone[2];
    for (int run = 0; run < Keystrokes; ++run) {
        int which = 0;
        for (TScreen* screen : {&first, &second}) {
            auto start = Clock::now();
            screen->Key(command, text);
            typed[which].push_back(SecondsSince(start));
            start = Clock::now();
            screen->Key(ecUndo);
            undone[which].push_back(SecondsSince(start));
            ++which;
        }
    }
    return {{Median(typed[0]), Median(undone[0])}, {Median(typed[1]), Median(undone[1])}};
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Lines first to first + count of text, joined by LF.
std::string LinesOf(const std::string& text, int first, int count) {
    size_t begin = 0;
    for (int line = 0; line < first; ++line) begin = text.find('\n', begin) + 1;
    size_t end = begin;
    for (int line = 0; line < count; ++line) end = text.find('\n', end) + 1;
    return text.substr(begin, end - begin);
}

void Report(const char* what, const char* against, const std::pair<TKeyTimes, TKeyTimes>& times,
            double ratioTarget) {
    const auto& [measured, baseline] = times;
    std::printf(
        "  %s: typed %.2f ms, undone %.2f ms; %s: typed %.2f ms, undone %.2f ms; ratios %.2f "
        "and %.2f (target <= %.1f)\n",
        what, measured.Typed * 1e3, measured.Undone * 1e3, against, baseline.Typed * 1e3,
        baseline.Undone * 1e3, measured.Typed / baseline.Typed, measured.Undone / baseline.Undone,
        ratioTarget);
}

// What the store's own line edit costs at the end of the line, which every
// keystroke there pays whatever the editing area does.
double StoreEditSeconds(const std::string& line) {
    TLineStore store;
    store.Add(line);
    const int end = static_cast<int>(line.size());
    return MedianSeconds([&] {
               store.EditLine(0, end, 0, "x");
               store.EditLine(0, end, 1, "");
           }) /
           2;
}

void BenchLongLine(const std::filesystem::path& folder, THTMLHighlighter* highlighter) {
    const std::string longLine = ReadFile(folder / "oneline-16m.html");
    TScreen longScreen(highlighter, longLine, 0);
    TScreen shortScreen(highlighter, longLine.substr(longLine.size() - 1024), 0);
    Report("end of the 16 MiB line (target <= 5 ms)", "end of a 1 KiB line",
           TimeByTurns(longScreen, shortScreen), 3);
    Report("Enter at the end of the 16 MiB line", "at the end of a 1 KiB line",
           TimeByTurns(longScreen, shortScreen, ecLineBreak, {}), 3);
    const auto [longPaint, shortPaint] =
        MedianSecondsByTurns([&] { longScreen.Paint(); }, [&] { shortScreen.Paint(); });
    const auto typeAndUndo = [](TScreen& screen) {
        return [&screen] {
            screen.area.ExecuteCommand(ecChar, "x");
            screen.area.ExecuteCommand(ecUndo);
        };
    };
    const auto [longCommands, shortCommands] =
        MedianSecondsByTurns(typeAndUndo(longScreen), typeAndUndo(shortScreen));
    std::printf(
        "  of which a paint alone: %.2f ms at the end of the 16 MiB line, %.2f ms of the 1 KiB "
        "one; the commands alone, without a paint: %.3f ms and %.3f ms; the store's EditLine "
        "alone at the end of the 16 MiB line: %.2f ms\n",
        longPaint * 1e3, shortPaint * 1e3, longCommands / 2 * 1e3, shortCommands / 2 * 1e3,
        StoreEditSeconds(longLine) * 1e3);
}

void BenchDeepLine(const std::string& corpus, THTMLHighlighter* highlighter) {
    constexpr int Deep = 500000;
    TScreen whole(highlighter, corpus, Deep);
    TScreen part(highlighter, LinesOf(corpus, Deep - 500, 1000), 500);
    Report("line 500,000 of the corpus", "the same line in 1,000 lines", TimeByTurns(whole, part),
           1.5);
}

void BenchMemory(const std::filesystem::path& folder, THTMLHighlighter* highlighter) {
    TScreen screen(highlighter, ReadFile(folder / "oneline-16m.html"), 0);
    screen.Key(ecChar, "x");
    const long before = ResidentBytes();
    for (int key = 0; key < 1000; ++key) screen.area.ExecuteCommand(ecChar, "x");
    screen.Paint();
    const long after = ResidentBytes();
    std::printf(
        "resident memory added by 1,000 keystrokes at the end of the 16 MiB line: %.3f MiB "
        "(target <= 1)\n",
        (after - before) / 1048576.0);
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchApplication application(argv);
    const std::filesystem::path folder = Folder(argc, argv);
    THTMLHighlighter highlighter(nullptr);
    std::printf("medians of %d keystrokes, each with its scan and a 1920x1080 paint\n", Keystrokes);
    for (THTMLHighlighter* attached : {&highlighter, static_cast<THTMLHighlighter*>(nullptr)}) {
        std::printf(attached ? "with the HTML highlighter:\n" : "without a highlighter:\n");
        BenchLongLine(folder, attached);
        BenchDeepLine(ReadFile(folder / "corpus-lf.html"), attached);
    }
    BenchMemory(folder, &highlighter);
    return 0;
}
