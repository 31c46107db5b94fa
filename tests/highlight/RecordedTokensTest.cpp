// The lexer's tokens compared with token lists recorded from it earlier: any
// change to how the lexer scans, however it is made faster, must leave every
// token, span and range as recorded.
//
// VELMORA_REWRITE_TOKENS=1 rewrites the recordings from the lexer as it
// stands; a rewrite is a change of behaviour and its diff is reviewed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HTMLHighlighter.h"
#include "TestFiles.h"
#include "TokenWalk.h"

namespace {

const TRange EveryRange[] = {EntityRange, ASPRange,  CommentRange, TagNameRange,
                             TagRange,    TextRange, ValueRange};

const std::filesystem::path RecordingsFolder = VELMORA_RECORDED_TOKENS_DIR;

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
}

// Compares the lexer's records with the file, or rewrites the file on request.
void ExpectRecorded(const std::string& fileName, const std::vector<std::string>& actual) {
    const std::filesystem::path path = RecordingsFolder / fileName;
    if (std::getenv("VELMORA_REWRITE_TOKENS")) {
        WriteLines(path, actual);
        return;
    }
    const std::vector<std::string> recorded = ReadLines(path);
    ASSERT_FALSE(recorded.empty()) << path << " is missing";
    const std::size_t common = std::min(recorded.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i)
        ASSERT_EQ(actual[i], recorded[i]) << path.filename() << " line " << i + 1;
    EXPECT_EQ(actual.size(), recorded.size()) << path.filename();
}

std::string Escaped(std::string_view line) {
    std::ostringstream out;
    for (unsigned char c : line) {
        if (c >= 32 && c < 127 && c != '\\' && c != '"')
            out << c;
        else
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    return out.str();
}

// One walk as "range: kind:length ... > end range".
std::string LexRecord(THTMLHighlighter& highlighter, TRange rangeIn, std::string_view line) {
    const TLexedLine lexed = LexLine(highlighter, rangeIn, line);
    std::string record = std::to_string(rangeIn) + ":";
    for (const TToken& token : lexed.Tokens)
        record += " " + std::to_string(token.Kind) + ":" + std::to_string(token.Text.size());
    return record + " > " + std::to_string(lexed.EndRange);
}

// Lines of runs of the pieces that switch the lexer between ranges. Runs up
// to 40 long put every kind of stop at every offset of a 16- or 32-byte block
// and make tokens cross such blocks. Draws raw numbers from the engine, whose
// sequence the standard fixes, so every standard library makes the same lines.
class RunLines {
  public:
    explicit RunLines(unsigned seed) : fRandom(seed) {}

    std::string Next() {
        static const std::vector<std::string> Pieces = {
            "a",
            "Z",
            "7",
            " ",
            "\t",
            "\r",
            "\n",
            "\r\n",
            "\x01",
            "\x1f",
            "&",
            "<",
            ">",
            "=",
            "\"",
            "'",
            "-",
            "%",
            "!",
            "/",
            "?",
            ".",
            "\x80",
            "\xff",
            "\xC3\xA9",
            "&amp;",
            "&AMP;",
            "&nbsp;",
            "&#9;",
            "&ldots;",
            "&am",
            "<!--",
            "-->",
            "<%",
            "%>",
            "td",
            "TABLE",
            "/p",
            "h1",
            "!DOCTYPE",
            "x=y",
            "zzzzzzzzzz",
            std::string(1, '\0'),
        };
        std::string line;
        for (int runs = Below(12); runs > 0; --runs) {
            const std::string& piece = Pieces[Below(static_cast<int>(Pieces.size()))];
            for (int n = Below(3) == 0 ? 1 + Below(40) : 1; n > 0; --n) line += piece;
        }
        return line;
    }

  private:
    int Below(int bound) { return static_cast<int>(fRandom() % static_cast<unsigned>(bound)); }

    std::mt19937 fRandom;
};

TEST(RecordedTokens, RunsOfPiecesFromEveryRange) {
    THTMLHighlighter highlighter(nullptr);
    RunLines lines(20240611);
    std::vector<std::string> records;
    for (int i = 0; i < 1500; ++i) {
        const std::string line = lines.Next();
        records.push_back("\"" + Escaped(line) + "\"");
        for (TRange range : EveryRange) records.push_back(LexRecord(highlighter, range, line));
    }
    ExpectRecorded("runs-of-pieces.tokens", records);
}

// FNV-1a over the numbers of walks: short enough to record a whole file.
class TDigest {
  public:
    void Add(std::uint64_t value) {
        for (int byte = 0; byte < 8; ++byte)
            fHash = (fHash ^ ((value >> (8 * byte)) & 0xFF)) * 0x100000001B3;
    }
    std::string Hex() const {
        std::ostringstream out;
        out << std::hex << fHash;
        return out.str();
    }

  private:
    std::uint64_t fHash = 0xCBF29CE484222325;
};

// Adds one walk's kinds, lengths and end range to digest.
TLexedLine AddWalk(TDigest& digest, THTMLHighlighter& highlighter, TRange rangeIn,
                   std::string_view line) {
    TLexedLine lexed = LexLine(highlighter, rangeIn, line);
    for (const TToken& token : lexed.Tokens) {
        digest.Add(static_cast<std::uint64_t>(token.Kind));
        digest.Add(token.Text.size());
    }
    digest.Add(static_cast<std::uint64_t>(lexed.EndRange));
    return lexed;
}

// Every byte value at every offset of a run long enough to span two blocks of
// 16 bytes, with the line's end right after it, a few bytes on, and a block
// on; scanned from every range, the run bare or opened by a quote. One digest
// for each byte and opening: "byte bare|quoted digest".
TEST(RecordedTokens, EveryByteAtEveryOffsetOfARun) {
    THTMLHighlighter highlighter(nullptr);
    std::vector<std::string> records;
    for (int byte = 1; byte < 256; ++byte) {
        for (std::string_view opening : {"", "\""}) {
            TDigest digest;
            for (int before = 0; before <= 33; ++before) {
                for (int after : {0, 1, 2, 15, 16, 17}) {
                    const std::string line = std::string(opening) + std::string(before, 'a') +
                                             static_cast<char>(byte) + std::string(after, 'a');
                    for (TRange range : EveryRange) AddWalk(digest, highlighter, range, line);
                }
            }
            records.push_back(std::to_string(byte) + (opening.empty() ? " bare " : " quoted ") +
                              digest.Hex());
        }
    }
    ExpectRecorded("every-byte-in-runs.digests", records);
}

// A whole file walked as the editing area walks it, from the top, each line
// in the range the line before ended in: "path lines tokens digest".
std::string FileRecord(THTMLHighlighter& highlighter, const std::filesystem::path& folder,
                       const std::filesystem::path& file) {
    TDigest digest;
    std::size_t tokens = 0;
    TRange range = TextRange;
    const std::vector<std::string> lines = SplitLines(ReadFile(file));
    for (const std::string& line : lines) {
        const TLexedLine lexed = AddWalk(digest, highlighter, range, line);
        range = lexed.EndRange;
        tokens += lexed.Tokens.size();
    }
    return file.lexically_relative(folder).string() + " " + std::to_string(lines.size()) + " " +
           std::to_string(tokens) + " " + digest.Hex();
}

// The pages are copies kept in the tree, not the installed documentation
// package, whose Debian updates would change the recording with no change to
// the lexer.
TEST(RecordedTokens, RealHTMLFiles) {
    const std::filesystem::path folder = RecordingsFolder / "python-doc";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".html") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    THTMLHighlighter highlighter(nullptr);
    std::vector<std::string> records;
    for (const auto& file : files) records.push_back(FileRecord(highlighter, folder, file));
    ExpectRecorded("python-doc.digests", records);
}

}  // namespace
