// Builds long lines of HTML pieces, or loads them from a file of pieces or
// of the input's own bytes, changes them through EditLine, whole line
// replacements and line inserts and deletes, alone or several in one
// command, and stops at the first change after which the rescan that keeps
// token states along the lines disagrees with a fresh walk from the top: a
// range slot, or a token or end range of a line walked from a kept state.
//
// The first byte says how the document starts: lines added one by one, or a
// file loaded (bit 2), the file's text made of pieces or, with bit 3 too, of
// the input's bytes that follow, their count in the two bytes before them
// (low byte first). A seed can so hold a file as it is.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChoices.h"
#include "ScratchFile.h"
#include "WiredRescan.h"

namespace {

// Small, so that lines of a few hundred bytes keep several states.
constexpr int Interval = 32;
// Where a painting walk starts, every so many bytes.
constexpr int PaintStep = 16;
// The document stays small enough that every input runs quickly.
constexpr std::size_t MostBytes = 4000;
constexpr int MostLines = 12;

// Whole constructs, and the fragments that open and close them.
constexpr std::string_view Pieces[] = {
    "<td class=\"c\" width=4>",
    "text &amp; more ",
    "</td>",
    "<a href=x.html>",
    "&lt;",
    "plain ",
    "<br/>",
    "\"",
    "=",
    "<!-- c -->",
    "<% a %>",
    "<!---->",
    "<!--",
    "-->",
    "-",
    "--",
    "<%",
    "%>",
    "<",
    ">",
    "&",
    "&nbsp;",
    "\r",
    "\n",
    "\t",
    " ",
    "<!-y>",
    "&#169;",
    "'",
    "<!DOCTYPE html>",
    "<div title=\"",
    "<script>var s = '<b>';</script>",
    "<style>p { color: red }</style>",
    "&#1046;",
    "\xC3\xA9",
};

// The short inputs the fuzzer tries most would end a session before its
// lines grow long: the input's bytes are followed by bytes from a generator
// that the input seeds, up to a whole session's worth.
std::vector<std::uint8_t> Stretched(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t SessionBytes = 2048;
    std::vector<std::uint8_t> bytes(data, data + size);
    std::seed_seq seed(bytes.begin(), bytes.end());
    std::mt19937 generator(seed);
    while (bytes.size() < SessionBytes) bytes.push_back(static_cast<std::uint8_t>(generator()));
    return bytes;
}

class TSession {
  public:
    TSession(const std::uint8_t* data, std::size_t size) : fChoices(data, size) {
        const std::uint8_t start = fChoices.Byte();
        const int lines = 1 + start % 4;
        if (start & 4) {
            Load(start & 8 ? fChoices.Bytes(MostBytes) : PieceLines(lines));
            return;
        }
        // Long from the first inputs on, as an exhausted input reads as zeros.
        for (int i = 0; i < lines; ++i) fWired.Lines.Add(Text(30, 120));
    }

    void Run() {
        Check("the start");
        for (int step = 0; step < 40 && !fChoices.Done() && !TooLarge(); ++step) {
            if (fChoices.Byte() % 4 == 0) {
                fWired.Command([&] {
                    for (int i = 1 + fChoices.Byte() % 3; i > 0; --i) Change();
                });
            } else {
                Change();
            }
            Check("step " + std::to_string(step));
        }
    }

  private:
    // Pieces, or the input's own bytes now and then.
    std::string Text(int leastPieces, int mostPieces) {
        std::string text;
        for (int i = leastPieces + fChoices.Below(mostPieces - leastPieces + 1); i > 0; --i) {
            const int choice = fChoices.Byte() % (std::size(Pieces) + 1);
            if (choice < static_cast<int>(std::size(Pieces)))
                text += Pieces[choice];
            else
                text += fChoices.Bytes(6);
        }
        return text;
    }

    std::string PieceLines(int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) text += Text(30, 120) + "\n";
        return text;
    }

    // As the program opens a file: the store reads it and adds its lines in
    // one bracket, each scanned as it comes.
    void Load(std::string_view text) {
        const std::string path = ScratchPath("checkpoints");
        WriteFile(path, text);
        fWired.Lines.LoadFile(path);
        std::filesystem::remove(path);
    }

    int LineSize(int line) const { return static_cast<int>(fWired.Lines.GetLine(line).size()); }

    // A byte of line to edit at, often a few bytes from a kept state: where
    // a state's bytes end and the walk's look-ahead reaches is where a state
    // may wrongly survive an edit.
    int Place(int line) {
        const int size = LineSize(line);
        const int at = fChoices.Below(size + 1);
        if (fChoices.Byte() % 2 == 0) return at;
        const std::optional<TTokenState> state = fWired.Rescan.StateBefore(line, at);
        if (!state) return at;
        return std::clamp(state->Byte + fChoices.Byte() % 7 - 3, 0, size);
    }

    void Change() {
        TLineStore& lines = fWired.Lines;
        if (lines.Count() == 0) {
            lines.Add(Text(0, 30));
            return;
        }
        const int line = fChoices.Below(lines.Count());
        switch (fChoices.Byte() % 8) {
            case 0:
            case 1:
            case 2: {
                const int at = Place(line);
                const int removed = fChoices.Byte() % 4 == 0
                                        ? fChoices.Below(LineSize(line) - at + 1)
                                        : fChoices.Byte() % 3;
                lines.EditLine(line, at, std::min(removed, LineSize(line) - at), Text(0, 3));
                break;
            }
            case 3: {
                const int at = fChoices.Below(LineSize(line) + 1);
                lines.EditLine(line, at, 0, Text(0, 60));
                break;
            }
            case 4:
                lines.SetLine(line, Text(0, 30));
                break;
            case 5:
                if (lines.Count() < MostLines)
                    lines.Insert(fChoices.Below(lines.Count() + 1), Text(0, 30));
                break;
            case 6:
                if (fChoices.Byte() % 4 != 0)
                    lines.Delete(line);
                else
                    lines.DeleteLineRange(line, 1 + fChoices.Byte() % 3);
                break;
            case 7:
                if (lines.Count() < MostLines)
                    lines.InsertEmptyLines(line, 1 + fChoices.Byte() % 2);
                break;
        }
    }

    bool TooLarge() const {
        std::size_t bytes = 0;
        for (int i = 0; i < fWired.Lines.Count(); ++i) bytes += fWired.Lines.GetLine(i).size();
        return bytes > MostBytes;
    }

    void Check(const std::string& when) {
        const std::string fault = RescanFault(fWired, PaintStep);
        if (fault.empty()) return;
        std::fprintf(stderr, "after %s: %s\n", when.c_str(), fault.c_str());
        std::abort();
    }

    TChoices fChoices;
    TWiredRescan fWired{Interval};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> choices = Stretched(data, size);
    TSession(choices.data(), choices.size()).Run();
    return 0;
}
