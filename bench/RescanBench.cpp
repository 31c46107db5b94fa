// Times one typed character in the middle of a long document, as the editing
// area handles it: the line is replaced under an update and scanned when the
// update ends. Store and scanning work only, no widget. The cost must not
// grow with the document: compared at 1,000 and 1,000,000 lines.
//
//   rescan_bench [corpus folder]

#include <cstdio>
#include <string>
#include <vector>

#include "BenchCorpus.h"
#include "HTMLHighlighter.h"
#include "LineStore.h"
#include "Rescan.h"

namespace {

using namespace BenchCorpus;

constexpr int TypedCharacters = 2000;

// A document of lineCount lines taken in turn from the corpus.
void FillFromCorpus(TLineStore& document, const TLineStore& corpus, int lineCount) {
    document.BeginUpdate();
    for (int i = 0; i < lineCount; ++i) document.Add(corpus.GetLine(i % corpus.Count()));
    document.EndUpdate();
}

// Median seconds per typed character into the middle line.
double SecondsPerCharacter(const TLineStore& corpus, int lineCount) {
    TLineStore lines;
    FillFromCorpus(lines, corpus, lineCount);
    TRescan rescan(lines);
    lines.OnChange = [&](const TTextChange& change) { rescan.Follow(change); };
    THTMLHighlighter highlighter(nullptr);
    rescan.SetHighlighter(&highlighter);

    const int middle = lineCount / 2;
    const std::string original(lines.GetLine(middle));
    const std::string typed = "x" + original;
    const double seconds = MedianSeconds([&] {
        for (int i = 0; i < TypedCharacters; ++i) {
            rescan.BeginUpdate();
            lines.SetLine(middle, i % 2 == 0 ? typed : original);
            rescan.EndUpdate();
        }
    });
    return seconds / TypedCharacters;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = Folder(argc, argv);
    TLineStore corpus;
    corpus.LoadFile((folder / "corpus-lf.html").string());
    const double small = SecondsPerCharacter(corpus, 1000);
    const double large = SecondsPerCharacter(corpus, 1000000);
    std::printf(
        "one typed character, medians of %d runs of %d: %.2f us at 1,000 lines, %.2f us at "
        "1,000,000 lines; ratio %.2f (target <= 1.5)\n",
        Runs, TypedCharacters, small * 1e6, large * 1e6, large / small);
    return 0;
}
