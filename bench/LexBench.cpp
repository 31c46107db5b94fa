// Times the token walk over the corpus as painting does it (range carried
// from line to line, TokenSpan and TokenAttribute for every token), against
// a loop that only reads every byte through a 256-entry table, in the same
// run. Then checks that the cost stays linear on a long single line and on
// lines crowded with "&".
//
//   lex_bench [corpus folder]

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "BenchCorpus.h"
#include "BenchWalk.h"
#include "HTMLHighlighter.h"
#include "LineStore.h"

namespace {

using namespace BenchCorpus;

void ReadThroughTable(const TLineStore& lines) {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> values{};
        for (int c = 0; c < 256; ++c) values[c] = static_cast<std::uint8_t>(c * 7 + 1);
        return values;
    }();
    std::uintptr_t sum = 0;
    for (int i = 0; i < lines.Count(); ++i)
        for (unsigned char c : lines.GetLine(i)) sum += table[c];
    BenchSink = sum;
}

double TotalBytes(const TLineStore& lines) {
    double bytes = 0;
    for (int i = 0; i < lines.Count(); ++i) bytes += static_cast<double>(lines.GetLine(i).size());
    return bytes;
}

void BenchCorpusFile(THTMLHighlighter& highlighter, const std::string& path) {
    TLineStore lines;
    lines.LoadFile(path);
    const double mb = TotalBytes(lines) / 1e6;
    const auto [walk, table] = MedianSecondsByTurns([&] { WalkAllTokens(highlighter, lines); },
                                                    [&] { ReadThroughTable(lines); });
    std::printf(
        "token walk over %s: %.0f MB/s (target >= 400); table loop %.0f MB/s; ratio %.2f (target "
        ">= 0.25)\n",
        path.c_str(), mb / walk, mb / table, table / walk);
}

// MB/s of the walk over one line built from unit repeated up to size bytes.
double WalkRate(THTMLHighlighter& highlighter, const std::string& unit, std::size_t size) {
    std::string text;
    while (text.size() < size) text += unit;
    TLineStore lines;
    lines.Add(text);
    return static_cast<double>(text.size()) / 1e6 /
           MedianSeconds([&] { WalkAllTokens(highlighter, lines); });
}

void BenchScaling(THTMLHighlighter& highlighter, const std::filesystem::path& folder) {
    std::printf("single lines of the corpus (MB/s, linear when flat):");
    for (const char* name :
         {"oneline-256k.html", "oneline-1m.html", "oneline-4m.html", "oneline-16m.html"}) {
        TLineStore lines;
        lines.LoadFile((folder / name).string());
        const double mb = TotalBytes(lines) / 1e6;
        std::printf(" %s %.0f", name,
                    mb / MedianSeconds([&] { WalkAllTokens(highlighter, lines); }));
    }
    std::printf("\n");
    for (const char* unit : {"a&b ", "&amp;", "x &nbsp;&lt;&unknown; "}) {
        std::printf("one line of \"%s\" repeated (MB/s at 256 KiB, 1 MiB, 4 MiB, 16 MiB):", unit);
        for (std::size_t size : {std::size_t{256} << 10, std::size_t{1} << 20, std::size_t{4} << 20,
                                 std::size_t{16} << 20})
            std::printf(" %.0f", WalkRate(highlighter, unit, size));
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = Folder(argc, argv);
    THTMLHighlighter highlighter(nullptr);
    std::printf("medians of %d runs\n", Runs);
    BenchCorpusFile(highlighter, (folder / "corpus-lf.html").string());
    BenchScaling(highlighter, folder);
    return 0;
}
