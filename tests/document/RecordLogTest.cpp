#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "RecordLog.h"
#include "TempFolder.h"

namespace {

std::vector<std::string> PiecesOf(const std::string& path, bool* isLog = nullptr) {
    std::vector<std::string> pieces;
    const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const bool read = TRecordLog::Read(file.Get(), [&](std::string_view piece) {
                          pieces.emplace_back(piece);
                      }).has_value();
    if (isLog) *isLog = read;
    return pieces;
}

const std::vector<std::string> Written = {"first", "", std::string("\0\n\xFF", 3),
                                          std::string(300, 'x'), "last"};

// Writes the pieces in two flushes and returns the log's bytes.
std::string WrittenLog(const std::string& path) {
    TRecordLog log(TFileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600)));
    for (std::size_t i = 0; i < Written.size(); ++i) {
        log.Append(Written[i]);
        if (i == 1) log.Flush();
    }
    log.Flush();
    log.Wait();
    return ReadBytes(path);
}

TEST(RecordLog, PiecesComeBackAsWrittenAcrossFlushes) {
    const TTempFolder temp;
    WrittenLog(temp / "log");
    bool isLog = false;
    EXPECT_EQ(PiecesOf(temp / "log", &isLog), Written);
    EXPECT_TRUE(isLog);
    WriteBytes(temp / "other", "no log at all");
    EXPECT_TRUE(PiecesOf(temp / "other", &isLog).empty());
    EXPECT_FALSE(isLog);
}

// Cut anywhere, as a crash may leave it, the log reads as the whole pieces
// before the cut; a byte changed anywhere in a piece or its frame, as a bad
// sector may, ends the reading before that piece.
TEST(RecordLog, ATornOrDamagedPieceEndsTheReadingBeforeIt) {
    const TTempFolder temp;
    const std::string bytes = WrittenLog(temp / "log");
    // Where each piece's frame starts, from the end of the log backwards.
    std::vector<std::size_t> ends;
    std::size_t end = bytes.size();
    for (auto piece = Written.rbegin(); piece != Written.rend(); ++piece) {
        ends.insert(ends.begin(), end);
        end -= 8 + piece->size();
    }
    const std::size_t markEnd = end;
    const auto wholeBefore = [&](std::size_t at) {
        std::size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= at) ++whole;
        return std::vector<std::string>(Written.begin(), Written.begin() + whole);
    };
    for (std::size_t cut = markEnd; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        WriteBytes(temp / "torn", bytes.substr(0, cut));
        EXPECT_EQ(PiecesOf(temp / "torn"), wholeBefore(cut));
    }
    for (std::size_t at = markEnd; at < bytes.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " changed");
        std::string damaged = bytes;
        damaged[at] ^= 0x04;
        WriteBytes(temp / "damaged", damaged);
        EXPECT_EQ(PiecesOf(temp / "damaged"), wholeBefore(at));
    }
}

// A log left torn by a crash is carried on where its whole pieces end: what
// the crash tore goes, and what is appended reads after them.
TEST(RecordLog, ALogCarriedOnDropsItsTornTail) {
    const TTempFolder temp;
    const std::string bytes = WrittenLog(temp / "log");
    WriteBytes(temp / "log", bytes.substr(0, bytes.size() - 2));
    {
        const TFileDescriptor reading(::open((temp / "log").c_str(), O_RDONLY | O_CLOEXEC));
        const std::optional<std::uint64_t> whole = TRecordLog::Read(reading.Get(), [](auto) {});
        ASSERT_TRUE(whole.has_value());
        TRecordLog log(TFileDescriptor(::open((temp / "log").c_str(), O_RDWR | O_CLOEXEC)), *whole);
        log.Append("after");
        log.Flush();
        log.Wait();
    }
    std::vector<std::string> expected(Written.begin(), Written.end() - 1);
    expected.push_back("after");
    EXPECT_EQ(PiecesOf(temp / "log"), expected);
}

}  // namespace
