// Times the word commands on the 16 MiB line against a 1 KiB line: Ctrl+Right,
// Ctrl+Left and the double click from spots spread along each line. They walk
// only the word at hand, so the length of the line must not show. Then the
// worst case, one word as long as the whole line, which Ctrl+Right walks to
// its end: ASCII letters, and Cyrillic ones in UTF-8 and in Windows-1251.
//
//   words_bench [corpus folder]

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchCorpus.h"
#include "BenchWalk.h"
#include "HTMLHighlighter.h"
#include "Words.h"

namespace {

using namespace BenchCorpus;

constexpr int Spots = 1000;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Seconds of one command, the mean over the spots of a run.
template <class Command>
double SecondsPerCommand(const std::string& line, Command&& command) {
    const double seconds = MedianSeconds([&] {
        for (int spot = 0; spot < Spots; ++spot)
            BenchSink = command(line, static_cast<int>(line.size() / Spots * spot));
    });
    return seconds / Spots;
}

void TimeCommand(const char* name, const std::string& shortLine, const std::string& longLine,
                 auto&& command) {
    const double shortSeconds = SecondsPerCommand(shortLine, command);
    const double longSeconds = SecondsPerCommand(longLine, command);
    std::printf("  %s: 1 KiB line %.3f us, 16 MiB line %.3f us: ratio %.2f (target <= 2)\n", name,
                shortSeconds * 1e6, longSeconds * 1e6, longSeconds / shortSeconds);
}

std::string Repeated(std::string_view piece, std::size_t size) {
    std::string text;
    while (text.size() < size) text += piece;
    return text;
}

void TimeWholeLineWord(const char* name, const std::string& line, const TWordChars& chars,
                       TTextEncoding encoding) {
    const double seconds = MedianSeconds([&] {
        if (NextWordStart(line, 0, chars, encoding) != static_cast<int>(line.size()))
            std::puts("the word ended early");
    });
    std::printf("  %s: %.1f ms, %.0f MiB/s\n", name, seconds * 1e3,
                line.size() / seconds / (1 << 20));
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = Folder(argc, argv);
    const std::string longLine = ReadFile(folder / "oneline-16m.html");
    const std::string shortLine = longLine.substr(0, 1024);
    THTMLHighlighter html(nullptr);
    const TWordChars chars = CaretWordChars(&html);

    std::printf("a word command from %d spots along a line of HTML, medians of %d runs:\n", Spots,
                Runs);
    TimeCommand("Ctrl+Right", shortLine, longLine, [&](const std::string& line, int byte) {
        return NextWordStart(line, byte, chars);
    });
    TimeCommand("Ctrl+Left", shortLine, longLine, [&](const std::string& line, int byte) {
        return PrevWordStart(line, byte, chars);
    });
    TimeCommand("double click", shortLine, longLine, [&](const std::string& line, int byte) {
        return WordAround(line, byte, chars).End;
    });

    const std::size_t size = longLine.size();
    const std::string cyrillic = Repeated("Справочная", size);
    std::printf("Ctrl+Right over one word of 16 MiB, medians of %d runs:\n", Runs);
    TimeWholeLineWord("ASCII", Repeated("abcdefghij", size), chars, TTextEncoding::Utf8);
    TimeWholeLineWord("Cyrillic, UTF-8", cyrillic, chars, TTextEncoding::Utf8);
    TimeWholeLineWord("Cyrillic, Windows-1251", EncodeUtf8(TTextEncoding::Windows1251, cyrillic),
                      chars, TTextEncoding::Windows1251);
    return 0;
}
