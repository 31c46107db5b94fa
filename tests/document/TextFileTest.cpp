/*
 * Checks how a line store reads a file into lines and writes it back: line ends, the byte-order
 * mark, long lines, notifications and failures. Tests write exact bytes to a temporary folder,
 * load them, then compare the lines, the flags or the saved bytes. Many sizes derive from the
 * reader's initial buffer size, so that a line end or a character falls on each side of a read
 * boundary. Two tests drive the file reader directly, one to watch the bytes it passes on and one
 * to make a read fail halfway. The last test repeats the round trip on real HTML files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Errors.h"
#include "LineStore.h"
#include "StoreFixtures.h"
#include "TempFolder.h"
#include "TextChunkFiller.h"
#include "TextFileReader.h"
#include "WellFormedUtf8.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// One file and what must become of it. The field saved differs from file where loading evens out
// mixed line ends or saving completes the last line.
struct FormatCase {
    const char* name;
    std::string file;
    Lines lines;
    bool crLf;
    std::string saved;
    bool byteOrderMark = false;
};

// A line end at the end of the file starts no further line, so "a\nb\n" is two lines and an empty
// file none. The s suffix keeps the bytes behind a NUL, which a plain literal would lose. Where
// "a" follows the mark, the literal is split, since the hex escape would take that letter as one
// more digit.
const FormatCase FormatCases[] = {
    {"empty file", "", {}, false, ""},
    {"CR LF", "a\r\nb", {"a", "b"}, true, "a\r\nb\r\n"},
    {"LF, final line end kept", "a\nb\n", {"a", "b"}, false, "a\nb\n"},
    {"CR only becomes LF", "a\rb", {"a", "b"}, false, "a\nb\n"},
    {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}, false, "a\n\nb\n"},
    {"CR LF CR LF", "a\r\n\r\n", {"a", ""}, true, "a\r\n\r\n"},
    {"mixed with one CR LF becomes CR LF",
     "a\nb\r\nc\rd",
     {"a", "b", "c", "d"},
     true,
     "a\r\nb\r\nc\r\nd\r\n"},
    {"mixed without CR LF becomes LF", "a\rb\nc", {"a", "b", "c"}, false, "a\nb\nc\n"},
    {"final CR", "a\r", {"a"}, false, "a\n"},
    {"NUL bytes are text", "a\0b\n\0\n\0"s, {"a\0b"s, "\0"s, "\0"s}, false, "a\0b\n\0\n\0\n"s},
    {"a byte-order mark is no part of the first line",
     "\xEF\xBB\xBFx\n",
     {"x"},
     false,
     "\xEF\xBB\xBFx\n",
     true},
    {"a byte-order mark with CR LF",
     "\xEF\xBB\xBF"
     "a\r\nb",
     {"a", "b"},
     true,
     "\xEF\xBB\xBF"
     "a\r\nb\r\n",
     true},
    {"a byte-order mark alone is no line", "\xEF\xBB\xBF", {}, false, "\xEF\xBB\xBF", true},
    {"the mark's bytes further on are text",
     "x\xEF\xBB\xBF\n",
     {"x\xEF\xBB\xBF"},
     false,
     "x\xEF\xBB\xBF\n"},
    {"two bytes of a mark are text", "\xEF\xBB", {"\xEF\xBB"}, false, "\xEF\xBB\n"},
};

TEST(TextFileFormat, LoadsAndSavesEachLineEndStyle) {
    TTempFolder folder;
    for (const FormatCase& c : FormatCases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "in.html", c.file);
        TLineStore store;
        store.LoadFile(folder / "in.html");
        EXPECT_EQ(LinesOf(store), c.lines);
        EXPECT_EQ(store.CrLfLineEnds(), c.crLf);
        EXPECT_EQ(store.ByteOrderMark(), c.byteOrderMark);
        // The size is known before anything is written and counts the mark and the added line
        // ends. The mark, "a" and "b" with CR LF give 3 + 3 + 3 = 9.
        EXPECT_EQ(store.SavedSize(), c.saved.size());
        store.SaveFile(folder / "out.html");
        EXPECT_EQ(ReadBytes(folder / "out.html"), c.saved);
    }
}

TEST(TextFileFormat, LoadingDiffersFromSetTextOnLfCr) {
    TTempFolder folder;
    WriteBytes(folder / "f", "a\n\rb");
    TLineStore loaded, set;
    loaded.LoadFile(folder / "f");
    // SetText takes LF CR as one line end and gives "a" and "b", while loading sees two and puts
    // an empty line between them.
    set.SetText("a\n\rb");
    EXPECT_EQ(loaded.Count(), 3);
    EXPECT_EQ(set.Count(), 2);
}

// CR LF is the style of a store until a load sets another.
TEST(TextFileFormat, AStoreNeverLoadedSavesCrLf) {
    TTempFolder folder;
    TLineStore store;
    Fill(store, {"a", "b"});
    store.SaveFile(folder / "f");
    EXPECT_EQ(ReadBytes(folder / "f"), "a\r\nb\r\n");
    store.Clear();
    store.SaveFile(folder / "f");
    // A store without lines writes no line end either, so the file is empty and not one blank
    // line.
    EXPECT_EQ(ReadBytes(folder / "f"), "");
}

TEST(TextFileFormat, LongLinesLoadWhole) {
    TTempFolder folder;
    // The first two are the longest line a text chunk holds and the
    // shortest that gets a block of its own.
    for (std::size_t length :
         {std::size_t{0x7FFF}, std::size_t{0x8000}, std::size_t{100000}, std::size_t{1} << 20}) {
        SCOPED_TRACE(length);
        const std::string line(length, 'x');
        // The long line stands first and last, so it is read once with a line end behind it and
        // once up to the end of the file.
        WriteBytes(folder / "long", line + "\nshort\n" + line);
        TLineStore store;
        store.LoadFile(folder / "long");
        EXPECT_EQ(LinesOf(store), (Lines{line, "short", line}));
    }
}

TEST(TextFileFormat, ALoadedStoreKeepsNoRoomForMoreLines) {
    TTempFolder folder;
    WriteBytes(folder / "f", std::string(1000, '\n'));
    TLineStore store;
    store.LoadFile(folder / "f");
    EXPECT_EQ(store.Count(), 1000);
    // A thousand LF bytes are a thousand empty lines, and the capacity equals the count. The Add
    // below therefore has to make room first, with the lines already held kept intact.
    EXPECT_EQ(store.Capacity(), 1000);
    store.Add("more");
    EXPECT_EQ(LinesOf(store).back(), "more");
}

TEST(TextFileFormat, CrLfAcrossTheBufferBoundaryIsOneLineEnd) {
    TTempFolder folder;
    const std::size_t boundary = TTextFileReader::InitialBufferSize;
    // The six positions move the pair across the boundary. At boundary - 1 the CR is the last byte
    // before it and the LF the first behind, where a reader that forgot the CR would report an
    // extra empty line.
    for (std::size_t crAt = boundary - 3; crAt <= boundary + 2; ++crAt) {
        SCOPED_TRACE(crAt);
        const std::string first(crAt, 'x');
        WriteBytes(folder / "f", first + "\r\ny\nz");
        TLineStore store;
        store.LoadFile(folder / "f");
        EXPECT_EQ(LinesOf(store), (Lines{first, "y", "z"}));
        // One CR LF settles the style, although "y" ends with a bare LF.
        EXPECT_TRUE(store.CrLfLineEnds());
    }
}

Lines Concat(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A line longer than the buffer is read into a block sized for the rest of
// the file, in steps that double what is held.
TEST(TextFileFormat, ALineOutgrowingTheBufferLoadsWhole) {
    // Half the buffer and one byte more are tried as neighbouring lengths, so that both sides of
    // that limit are covered.
    const std::size_t half = TTextFileReader::InitialBufferSize / 2;
    const std::string atHalf(half, 'x'), pastHalf(half + 1, 'x'), longLine(300000, 'x');
    // The read that ends a long line brings more bytes of later lines than
    // the buffer holds.
    Lines shortLines;
    std::string manyShort;
    // The expected lines and the file text grow together, so the two cannot drift apart. The
    // numbers make a lost, doubled or swapped line show up.
    for (int i = 0; manyShort.size() < 3 * TTextFileReader::InitialBufferSize; ++i) {
        shortLines.push_back("line " + std::to_string(i));
        manyShort += shortLines.back() + "\r\n";
    }
    const struct {
        const char* name;
        std::string file;
        Lines lines;
        bool crLf;
    } cases[] = {
        {"one line the size of the file", longLine, {longLine}, false},
        {"half the buffer, then more lines",
         atHalf + "\n" + atHalf + "\nb",
         {atHalf, atHalf, "b"},
         false},
        {"just past half, then more lines", "a\n" + pastHalf + "\r\nb", {"a", pastHalf, "b"}, true},
        {"long line ending the file with CR", longLine + "\r", {longLine}, false},
        {"long line ending the file with LF CR", longLine + "\n\r", {longLine, ""}, false},
        {"long line, lone CR, long line", longLine + "\r" + longLine, {longLine, longLine}, false},
        {"long line, then more short lines than a buffer holds",
         std::string(40000, 'x') + "\n" + manyShort, Concat({std::string(40000, 'x')}, shortLines),
         true},
        {"NUL bytes inside a long line",
         longLine + "\0"s + longLine,
         {longLine + "\0"s + longLine},
         false},
    };
    TTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "f", c.file);
        TLineStore store;
        store.LoadFile(folder / "f");
        // Comparing the lines also proves that the bytes read beyond the long line were handed on
        // to the lines after it, not dropped.
        EXPECT_EQ(LinesOf(store), c.lines);
        EXPECT_EQ(store.CrLfLineEnds(), c.crLf);
    }
}

TEST(TextFileFormat, CrLfAcrossAReadStepOfALongLineIsOneLineEnd) {
    TTempFolder folder;
    // A line from the start of a file of more than a megabyte is read in
    // steps ending at these offsets.
    const std::string last(1100000, 'z');
    // Four boundaries, at one, two, four and eight times the initial buffer size, are each tried
    // with four positions of the CR.
    for (std::size_t boundary = TTextFileReader::InitialBufferSize;
         boundary <= 8 * TTextFileReader::InitialBufferSize; boundary *= 2) {
        for (std::size_t crAt = boundary - 2; crAt <= boundary + 1; ++crAt) {
            SCOPED_TRACE(crAt);
            const std::string first(crAt, 'x');
            // The same long line comes twice, once from the start of the file and once behind a
            // lone CR, where the steps fall elsewhere in it. The last line only brings the file
            // over a megabyte.
            WriteBytes(folder / "f", first + "\r\ny\r" + first + "\n" + last);
            TLineStore store;
            store.LoadFile(folder / "f");
            EXPECT_EQ(LinesOf(store), (Lines{first, "y", first, last}));
            EXPECT_TRUE(store.CrLfLineEnds());
        }
    }
}

// What looks at the whole file as it loads must see each byte once, in
// order, and be told "well-formed" only of whole, well-formed characters.
TEST(TextFileReader, PassesOnEveryByteOnceInFileOrder) {
    // A file of more than a megabyte is read in steps that double what the
    // line holds, from the buffer's size on.
    std::string withCharacters(1200000, 'x');
    // Two "x" bytes give way to the two bytes of é, so the length stays the same. The first byte
    // becomes the last one before the step, the second the first one behind it.
    for (std::size_t held = TTextFileReader::InitialBufferSize; held < withCharacters.size();
         held *= 2)
        withCharacters.replace(held - 1, 2, "\xC3\xA9");
    const std::string plain(300000, 'x');
    std::string twoByteCharacters;
    while (twoByteCharacters.size() < 300000) twoByteCharacters += "\xD0\x96";
    // Each Ж is two bytes long, so a cut at an odd offset splits a character.
    std::string shortLines;
    while (shortLines.size() < 3 * TTextFileReader::InitialBufferSize)
        shortLines += "<p>\xD0\x96 " + std::to_string(shortLines.size()) + "</p>\r\n";
    // In the last case the first part has an odd length of 100001 bytes and so ends in half a Ж,
    // with E9 behind it: the text is broken at a place far from the start.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"a long line with characters across read steps, then short lines",
         withCharacters + "\r\n" + shortLines},
        {"a long line ending with CR at a read step",
         plain.substr(0, 4 * TTextFileReader::InitialBufferSize - 1) + "\r\n\xC3\xA9" +
             withCharacters},
        {"only ASCII", plain + "\n" + plain},
        {"only short lines", shortLines},
        {"one long line of characters", withCharacters},
        {"a long line of two-byte characters", twoByteCharacters + "\n" + twoByteCharacters},
        {"a long line with a byte that is not UTF-8",
         twoByteCharacters.substr(0, 100001) + "\xE9" + twoByteCharacters},
    };
    TTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "f", c.file);
        // The reader works without a store here. Lines are released as soon as they are read,
        // because only the bytes passed to the callback matter.
        TTextFileReader reader(folder / "f");
        TTextChunkFiller filler(reader.FileSize());
        std::string passed;
        // The flag is checked in one direction: "true" must hold, while "false" claims nothing, as
        // a piece may end in the middle of a character. The bytes are copied because a string_view
        // does not keep them alive.
        reader.OnBytesRead = [&passed](std::string_view bytes, bool wellFormed) {
            EXPECT_TRUE(!wellFormed || IsWellFormedUtf8(bytes)) << "at " << passed.size();
            passed += bytes;
        };
        while (!reader.AtEnd()) reader.ReadNextLine(filler).Release();
        // On failure the two sizes are printed, not a megabyte of text.
        EXPECT_TRUE(passed == c.file) << passed.size() << " bytes passed of " << c.file.size();
    }
}

TEST(TextFileLoad, NotifiesOnceAroundTheWholeLoad) {
    TTempFolder folder;
    WriteBytes(folder / "two", "x\ny\n");
    WriteBytes(folder / "empty", "");
    TLineStore store;
    TNotificationRecorder recorder(store);
    store.LoadFile(folder / "empty");
    // Even a file without lines is framed by the two notifications, and an empty store has nothing
    // to report as cleared.
    EXPECT_EQ(recorder.Take(), "changing, changed");
    store.LoadFile(folder / "two");
    EXPECT_EQ(recorder.Take(), "changing, added 0, added 1, changed");
    store.LoadFile(folder / "two");
    // This time the store holds two lines, so they are cleared first, inside the same frame.
    EXPECT_EQ(recorder.Take(), "changing, cleared, added 0, added 1, changed");
}

TEST(TextFileLoad, AFileThatCannotBeOpenedLeavesTheStoreAlone) {
    TTempFolder folder;
    // The second name is the folder itself. Linux lets a folder be opened for reading, so a failed
    // open alone would not catch this case.
    for (const std::string& name : {folder / "missing.html", folder.Path().string()}) {
        SCOPED_TRACE(name);
        TLineStore store;
        Fill(store, {"kept"});
        TNotificationRecorder recorder(store);
        try {
            store.LoadFile(name);
            ADD_FAILURE() << "no error raised";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + name + "\"");
        }
        EXPECT_EQ(LinesOf(store), Lines{"kept"});
        // No "changing" may be heard, so the file has to be opened before the store announces or
        // clears anything.
        EXPECT_EQ(recorder.Take(), "");
    }
}

TEST(TextFileLoad, AShortReadKeepsTheLinesReadSoFar) {
    TTempFolder folder;
    std::string text;
    for (int i = 0; text.size() < 40000; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteBytes(folder / "f", text);
    TLineStore store;
    WriteBytes(folder / "lf", "lf\n");
    // Loading an LF file first moves the store away from its initial CR LF style. Otherwise the
    // last check could not tell a kept style from one taken from the failed file.
    store.LoadFile(folder / "lf");

    // The reader takes the size when it is built, so it must exist before the file is cut to 20000
    // bytes; built later, it would find a shorter but complete file.
    TTextFileReader reader(folder / "f");
    // The file shrinks after its size was taken.
    std::filesystem::resize_file(folder / "f", 20000);
    try {
        store.LoadFrom(reader);
        ADD_FAILURE() << "no error raised";
    } catch (const EReadError& e) {
        EXPECT_EQ(std::string(e.what()), "Stream read error");
    }
    // An ASSERT, because GetLine(100) below needs the line to exist. The remaining 20000 bytes
    // hold over 1800 lines of at most 11 bytes; how many are kept is left open.
    ASSERT_GT(store.Count(), 100);
    EXPECT_EQ(store.GetLine(0), "line 0");
    EXPECT_EQ(store.GetLine(100), "line 100");
    EXPECT_FALSE(store.CrLfLineEnds()) << "the earlier line-end style stays";
}

// A file whose every line, the last included, ends with the same one line
// end comes back byte for byte.
bool EndsEveryLineAlike(const std::string& bytes) {
    // An empty file is turned down as well, since it has no line end to judge by.
    if (bytes.empty() || bytes.back() != '\n') return false;
    // One CR LF decides what is demanded of all the others: in "a\r\nb\n" the last LF has no CR
    // before it, so the file fails.
    const bool crLf = bytes.find("\r\n") != std::string::npos;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR is allowed only in a CR LF file and only right before an LF.
        if (bytes[i] == '\r' && (!crLf || i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && crLf && (i == 0 || bytes[i - 1] != '\r')) return false;
    }
    return true;
}

// Expects text without any CR, which the caller checks before calling.
std::string WithCrLf(const std::string& lfText) {
    std::string out;
    for (char c : lfText) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(TextFileRoundTrip, RealHtmlComesBackByteForByte) {
    const std::filesystem::path source(VELMORA_REAL_HTML_DIR);
    ASSERT_TRUE(std::filesystem::is_directory(source))
        << source << " is missing: install the Debian package python3.11-doc";
    TTempFolder folder;
    int roundTrips = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (entry.path().extension() != ".html" || !entry.is_regular_file()) continue;
        // These generators leave the last line without a line end, which a
        // save adds; the round trip is shown on the completed file.
        std::string original = ReadBytes(entry.path().string());
        if (!original.empty() && original.back() != '\n') original += '\n';
        // Files with a CR are left out, so the second version below is pure CR LF and both styles
        // are tried on the same text.
        if (!EndsEveryLineAlike(original) || original.find('\r') != std::string::npos) continue;
        for (const std::string& bytes : {original, WithCrLf(original)}) {
            SCOPED_TRACE(entry.path().string());
            WriteBytes(folder / "in.html", bytes);
            TLineStore store;
            store.LoadFile(folder / "in.html");
            store.SaveFile(folder / "out.html");
            // The ASSERT ends the test at the first file that differs, with its path in the trace.
            ASSERT_EQ(ReadBytes(folder / "out.html"), bytes);
            ++roundTrips;
        }
    }
    // Each file counts twice, once per line-end style, so at least 101 files are needed. Without
    // this check a folder with no fitting file would pass.
    EXPECT_GT(roundTrips, 200) << "too few real files were found to make the point";
}

}  // namespace
