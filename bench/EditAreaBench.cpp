// Times the editing area itself: painting one full screen of a document
// whose single line is 16 MiB long, and loading the 64 MiB corpus into the
// area with the HTML highlighter attached, against the store's own load plus
// two token walks over the file, in the same run.
//
//   edit_area_bench [corpus folder]

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <cstdio>
#include <fstream>
#include <string>

#include "BenchApplication.h"
#include "BenchCorpus.h"
#include "BenchWalk.h"
#include "EditArea.h"
#include "HTMLHighlighter.h"
#include "LineStore.h"

namespace {

using namespace BenchCorpus;

// Gives the median time of rendering the area at its current size and scroll position, so a caller
// sets both beforehand.
double PaintSeconds(TEditArea& area) {
    // Allocated once, outside the timed lambda, so that the figure holds the rendering alone.
    QImage screen(area.size(), QImage::Format_RGB32);
    return MedianSeconds([&] { area.render(&screen); });
}

void BenchPaintLongLine(const std::filesystem::path& folder) {
    TEditArea area;
    THTMLHighlighter highlighter(nullptr);
    area.SetHighlighter(&highlighter);
    area.Lines().LoadFile((folder / "oneline-16m.html").string());
    area.resize(1920, 1080);
    area.show();
    QApplication::processEvents();
    const double atStart = PaintSeconds(area);
    // At the far end the text on screen lies up to 16 MiB into the line, so a paint whose cost
    // grows with the horizontal offset shows up against the first figure.
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
    const double atEnd = PaintSeconds(area);
    std::printf(
        "painting a 1920x1080 screen of the 16 MiB line: %.1f ms at its start, %.1f ms at its "
        "end (target <= 50 ms)\n",
        atStart * 1e3, atEnd * 1e3);
}

void BenchLoadIntoArea(const std::filesystem::path& folder) {
    const std::string path = (folder / "corpus-lf.html").string();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    // Declared ahead of every area that is given its address, so it outlives them all.
    THTMLHighlighter highlighter(nullptr);

    std::vector<double> intoArea, storeAndWalks;
    for (int run = 0; run < Runs; ++run) {
        {
            // The area is built and given its highlighter before the clock starts, and destroyed
            // after the time is taken; only LoadFile is measured.
            TEditArea area;
            area.SetHighlighter(&highlighter);
            const auto start = Clock::now();
            area.Lines().LoadFile(path);
            intoArea.push_back(SecondsSince(start));
        }
        {
            // The yardstick alternates with the area's load, so both meet similar machine
            // conditions. Each walk clears the highlighter's range first, so the second repeats
            // the full work.
            TLineStore lines;
            const auto start = Clock::now();
            lines.LoadFile(path);
            WalkAllTokens(highlighter, lines);
            WalkAllTokens(highlighter, lines);
            storeAndWalks.push_back(SecondsSince(start));
        }
    }
    // Read before the area exists, so the growth covers the area as well as its text.
    const long before = ResidentBytes();
    TEditArea area;
    area.SetHighlighter(&highlighter);
    area.Lines().LoadFile(path);
    const long after = ResidentBytes();
    // The ratio divides the two medians: 0.50 s against 0.40 s gives 1.25, just within the target.
    std::printf(
        "loading the corpus into the editing area: %.3f s (target < 0.6 s); store load + two "
        "token walks %.3f s; ratio %.2f (target <= 1.25); resident memory %.2f x the file "
        "(target <= 1.8)\n",
        Median(intoArea), Median(storeAndWalks), Median(intoArea) / Median(storeAndWalks),
        (after - before) / fileBytes);
}

}  // namespace

// The application object comes first because Qt widgets need one.
int main(int argc, char** argv) {
    const TBenchApplication application(argv);
    const std::filesystem::path folder = Folder(argc, argv);
    std::printf("medians of %d runs\n", Runs);
    BenchLoadIntoArea(folder);
    BenchPaintLongLine(folder);
    return 0;
}
