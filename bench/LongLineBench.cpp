// Times typing at the end of a 16 MiB line against typing at the end of a
// 1 KiB line: the rescan that follows one edit, and painting a stretch at the
// line's end. Typed characters must cost about the same in both, which the
// token states kept along long lines make so; the 16 MiB line rescanned
// without them (an edit that says not where it lies) is the baseline.
//
//   long_line_bench [corpus folder]

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "BenchCorpus.h"
#include "BenchWalk.h"
#include "HTMLHighlighter.h"
#include "LineStore.h"
#include "Rescan.h"
#include "TextRuns.h"

namespace {

using namespace BenchCorpus;

constexpr int Edits = 100;
// The whole line walked after each edit takes far longer.
constexpr int UnhintedEdits = 6;
constexpr int Paints = 200;
// About what a window shows of one line.
constexpr int PaintedBytes = 200;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A document of the line and a short line after it, so that the rescan walks
// the line after each edit, as it does for any line but the last.
class TLongLineDocument {
  public:
    TLongLineDocument(const std::string& line, bool sayWhere) {
        fLines.OnChange = [this, sayWhere](TTextChange change) {
            if (!sayWhere) change.Edit.reset();
            fRescan.Follow(change);
        };
        fLines.Add(line);
        fLines.Add("<p>");
        fRescan.SetHighlighter(&fHighlighter);
    }

    // Seconds of rescanning per character, for edits characters typed at
    // the line's end and taken back in turn, the store's own work left out.
    double RescanSeconds(int edits) {
        double seconds = 0;
        for (int i = 0; i < edits; ++i) {
            const int size = static_cast<int>(fLines.GetLine(0).size());
            fRescan.BeginUpdate();
            if (i % 2 == 0)
                fLines.EditLine(0, size, 0, "x");
            else
                fLines.EditLine(0, size - 1, 1, "");
            const auto start = Clock::now();
            fRescan.EndUpdate();
            seconds += SecondsSince(start);
        }
        return seconds / edits;
    }

    // Paints bytes at the line's end Paints times, starting from the kept
    // state before them or from the line's start.
    void Paint(bool fromState) {
        const int size = static_cast<int>(fLines.GetLine(0).size());
        const int first = std::max(0, size - PaintedBytes);
        std::size_t runs = 0;
        for (int i = 0; i < Paints; ++i) {
            const std::optional<TTokenState> state =
                fromState ? fRescan.StateBefore(0, first) : std::nullopt;
            runs += LineRuns(&fHighlighter, fLines, 0, first, size, {clBlack, clWindow, {}}, state)
                        .size();
        }
        BenchSink = runs;
    }

  private:
    TLineStore fLines;
    THTMLHighlighter fHighlighter{nullptr};
    TRescan fRescan{fLines};
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = Folder(argc, argv);
    const std::string longLine = ReadFile(folder / "oneline-16m.html");
    const std::string shortLine = longLine.substr(0, 1024);

    TLongLineDocument shortDocument(shortLine, true);
    TLongLineDocument longDocument(longLine, true);
    TLongLineDocument unhinted(longLine, false);
    std::vector<double> shortRescan, longRescan, fullRescan;
    for (int run = 0; run < Runs; ++run) {
        shortRescan.push_back(shortDocument.RescanSeconds(Edits));
        longRescan.push_back(longDocument.RescanSeconds(Edits));
        fullRescan.push_back(unhinted.RescanSeconds(UnhintedEdits));
    }
    std::printf(
        "rescan after one character typed at the line's end, medians of %d runs of %d:\n"
        "  1 KiB line %.2f us, 16 MiB line %.2f us: ratio %.2f\n"
        "  16 MiB line without the edit's place (whole line walked) %.0f us: %.0f times slower\n",
        Runs, Edits, Median(shortRescan) * 1e6, Median(longRescan) * 1e6,
        Median(longRescan) / Median(shortRescan), Median(fullRescan) * 1e6,
        Median(fullRescan) / Median(longRescan));

    const auto [shortPaint, longPaint] =
        MedianSecondsByTurns([&] { shortDocument.Paint(true); }, [&] { longDocument.Paint(true); });
    const auto [fromStart, fromState] =
        MedianSecondsByTurns([&] { longDocument.Paint(false); }, [&] { longDocument.Paint(true); });
    std::printf(
        "painting %d bytes at the line's end, medians of %d runs of %d:\n"
        "  1 KiB line %.2f us, 16 MiB line %.2f us: ratio %.2f\n"
        "  16 MiB line skipped from its start %.0f us, from the kept state %.2f us: %.0f times "
        "faster\n",
        PaintedBytes, Runs, Paints, shortPaint / Paints * 1e6, longPaint / Paints * 1e6,
        longPaint / shortPaint, fromStart / Paints * 1e6, fromState / Paints * 1e6,
        fromStart / fromState);
    return 0;
}
