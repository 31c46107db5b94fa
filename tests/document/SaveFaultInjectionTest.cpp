// Saves under conditions that used to harm the file on disk, its owner or the
// program: a full disk, no free inodes, a name too long for a temporary file
// beside it, a folder the user cannot write, a FIFO, a file someone else owns.
// Cases that need a disk of their own or a second user run as root only and
// are skipped otherwise.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Errors.h"
#include "FileDescriptor.h"
#include "LineStore.h"
#include "SavedText.h"
#include "StoreFixtures.h"
#include "TempFolder.h"

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
// A save here takes milliseconds; one still running after this is stuck.
constexpr unsigned HangSeconds = 10;

// How a save in a child process ended; the child exits with the index.
const char* const SaveEnds[] = {"saved", "write error", "create error", "another error or message",
                                "could not become nobody"};
enum TSaveEnd : int { Saved, WriteError, CreateError, OtherError, StillRoot };

bool BecomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(NoGroup) == 0 && ::setuid(Nobody) == 0;
}

TSaveEnd Save(const TLineStore& store, const std::string& target, const std::string& recovery) {
    try {
        store.SaveFile(target, recovery);
        return Saved;
    } catch (const EWriteError& e) {
        return std::string(e.what()) == "Stream write error" ? WriteError : OtherError;
    } catch (const EFCreateError& e) {
        return e.what() == "Unable to create file \"" + target + "\"" ? CreateError : OtherError;
    } catch (...) {
        return OtherError;
    }
}

// Saves in a child process, so that a save that blocks ends by an alarm
// instead of hanging the tests, and so that the child can give up root.
std::string SaveInChild(const TLineStore& store, const std::string& target, bool asNobody,
                        const std::string& recovery = {}) {
    const pid_t child = ::fork();
    if (child == -1) return "no child process";
    if (child == 0) {
        ::alarm(HangSeconds);
        ::_exit(asNobody && !BecomeNobody() ? StillRoot : Save(store, target, recovery));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "hung" : "crashed";
    const int code = WEXITSTATUS(status);
    return code <= StillRoot ? SaveEnds[code] : "exit code " + std::to_string(code);
}

// A file system of its own, so that a test can use up its space and its
// inodes. Unmounted when the test ends, passed or failed.
class TScratchDisk {
  public:
    // mode=0755 in the options lets a child that gave up root reach the folders inside.
    TScratchDisk(const std::string& type, const std::string& options) {
        if (::mount(type.c_str(), fFolder.Path().c_str(), type.c_str(), 0, options.c_str()) != 0)
            fError = "cannot mount a " + type + ": " + std::strerror(errno);
    }
    ~TScratchDisk() {
        if (fError.empty()) ::umount2(fFolder.Path().c_str(), MNT_DETACH);
    }
    TScratchDisk(const TScratchDisk&) = delete;
    TScratchDisk& operator=(const TScratchDisk&) = delete;

    bool Mounted() const { return fError.empty(); }
    const std::string& Error() const { return fError; }
    const std::filesystem::path& Path() const { return fFolder.Path(); }

    // Fills every free block with one file.
    bool UseUpSpace() const {
        TFileDescriptor filler(
            ::open((fFolder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        const std::string block(4096, 'f');
        while (filler.WriteAll(block.data(), block.size()) == block.size()) {
        }
        return errno == ENOSPC;
    }

    // Takes every free inode with an empty file.
    bool UseUpInodes() const {
        for (int i = 0;; ++i) {
            const std::string name = fFolder / ("inode-" + std::to_string(i));
            TFileDescriptor file(
                ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!file.IsOpen()) return errno == ENOSPC;
        }
    }

  private:
    TTempFolder fFolder;
    std::string fError;
};

std::vector<std::string> NumberedLines(const std::string& word, std::size_t bytes) {
    std::vector<std::string> lines;
    for (std::size_t size = 0; size < bytes;) {
        lines.push_back("<p>" + word + " line " + std::to_string(lines.size()) + "</p>");
        size += lines.back().size() + 2;
    }
    return lines;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

enum class TTarget { OwnFile, LongName, HardLinked, InLockedFolder };
enum class TDisk { Roomy, NoSpace, NoInodes, NoSpaceNoInodes };
// Replaced: a new file took the target's name, as a save through a temporary
// file does. WrittenInPlace: the same file holds the new text. Refused: the
// save reported the write error and the target holds the old text.
// NowhereToKeep: the save could write only in place, found no room for a copy
// of the old text, reported the create error and left the target alone.
enum class TExpect { Replaced, WrittenInPlace, Refused, NowhereToKeep };

struct SaveCase {
    const char* name;
    TTarget target;
    TDisk disk;
    std::size_t newSize;
    TExpect expect;
};

constexpr std::size_t OldSize = 300 * 1024;
constexpr std::size_t Grown = 600000;
constexpr std::size_t Shrunk = 100000;

const SaveCase SaveCases[] = {
    {"own file, room to spare", TTarget::OwnFile, TDisk::Roomy, Grown, TExpect::Replaced},
    {"250-byte name, room to spare", TTarget::LongName, TDisk::Roomy, Grown, TExpect::Replaced},
    {"hard link, room to spare", TTarget::HardLinked, TDisk::Roomy, Grown, TExpect::WrittenInPlace},
    {"locked folder, room to spare", TTarget::InLockedFolder, TDisk::Roomy, Grown,
     TExpect::WrittenInPlace},
    {"own file, no space", TTarget::OwnFile, TDisk::NoSpace, Grown, TExpect::Refused},
    {"own file, no inodes", TTarget::OwnFile, TDisk::NoInodes, Grown, TExpect::WrittenInPlace},
    {"own file, no inodes nor space", TTarget::OwnFile, TDisk::NoSpaceNoInodes, Grown,
     TExpect::Refused},
    {"own file, no inodes nor space, shrinking", TTarget::OwnFile, TDisk::NoSpaceNoInodes, Shrunk,
     TExpect::WrittenInPlace},
    {"250-byte name, no space", TTarget::LongName, TDisk::NoSpace, Grown, TExpect::Refused},
    {"hard link, no space", TTarget::HardLinked, TDisk::NoSpace, Grown, TExpect::Refused},
    {"hard link, no space, shrinking", TTarget::HardLinked, TDisk::NoSpace, Shrunk,
     TExpect::WrittenInPlace},
    {"locked folder, no space", TTarget::InLockedFolder, TDisk::NoSpace, Grown, TExpect::Refused},
};

bool NeedsRoot(const SaveCase& c) {
    return c.disk != TDisk::Roomy || c.target == TTarget::InLockedFolder;
}

// Puts the case's target, holding the old text, into base/work, a folder that
// a child saving as nobody cannot write to, and returns its path.
std::string PlaceTarget(const SaveCase& c, const std::filesystem::path& base) {
    const std::filesystem::path folder = base / "work";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    const std::string name =
        c.target == TTarget::LongName ? std::string(245, 'n') + ".html" : "page.html";
    const std::string target = (folder / name).string();
    WriteBytes(target, Joined(NumberedLines("old", OldSize)));
    if (c.target == TTarget::HardLinked)
        std::filesystem::create_hard_link(target, folder / "other.html");
    if (c.target == TTarget::InLockedFolder) ::chown(target.c_str(), Nobody, NoGroup);
    return target;
}

// Space goes first: the file that takes it needs an inode.
bool UseUp(const TScratchDisk& disk, TDisk state) {
    const bool noSpace = state == TDisk::NoSpace || state == TDisk::NoSpaceNoInodes;
    const bool noInodes = state == TDisk::NoInodes || state == TDisk::NoSpaceNoInodes;
    return (!noSpace || disk.UseUpSpace()) && (!noInodes || disk.UseUpInodes());
}

const char* SaveEnd(TExpect expect) {
    switch (expect) {
        case TExpect::Refused:
            return "write error";
        case TExpect::NowhereToKeep:
            return "create error";
        default:
            return "saved";
    }
}

// A save in place keeps the old text in the recovery folder, which the
// program has on the user's own disk: a folder of the saver's, away from the
// case's disk. An empty recovery leaves only the target's folder.
void CheckSave(const SaveCase& c, const std::string& target, const std::string& recovery) {
    const std::string oldText = ReadBytes(target);
    const std::vector<std::string> lines = NumberedLines("new", c.newSize);
    TLineStore store;
    Fill(store, lines);
    const ino_t before = InodeOf(target);
    const bool refused = c.expect == TExpect::Refused || c.expect == TExpect::NowhereToKeep;

    EXPECT_EQ(SaveInChild(store, target, c.target == TTarget::InLockedFolder, recovery),
              SaveEnd(c.expect));
    EXPECT_EQ(Holding(ReadBytes(target), oldText, Joined(lines)),
              refused ? "the old text" : "the new text");
    EXPECT_EQ(InodeOf(target) == before, c.expect != TExpect::Replaced)
        << "a replacing save leaves a new file, any other the same";
    std::vector<std::string> names{std::filesystem::path(target).filename().string()};
    if (c.target == TTarget::HardLinked) names.insert(names.begin(), "other.html");
    EXPECT_EQ(NamesIn(std::filesystem::path(target).parent_path()), names)
        << "no temporary file or kept copy is left";
    if (!recovery.empty()) {
        EXPECT_TRUE(NamesIn(recovery).empty()) << "no kept copy is left";
    }
}

// The saver's own recovery folder, as the program passes it.
class TRecoveryFolder {
  public:
    explicit TRecoveryFolder(const SaveCase& c) {
        if (c.target == TTarget::InLockedFolder) ::chown(fFolder.Path().c_str(), Nobody, NoGroup);
    }
    std::string Path() const { return fFolder.Path().string(); }

  private:
    TTempFolder fFolder;
};

TEST(SaveFaultInjection, WithRoomEveryTargetSaves) {
    for (const SaveCase& c : SaveCases) {
        if (NeedsRoot(c)) continue;
        SCOPED_TRACE(c.name);
        TTempFolder folder;
        CheckSave(c, PlaceTarget(c, folder.Path()), TRecoveryFolder(c).Path());
    }
}

TEST(SaveFaultInjection, OnAFullDiskTheTargetKeepsTheOldTextOrTakesAllTheNew) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs and to become nobody";
    for (const SaveCase& c : SaveCases) {
        if (!NeedsRoot(c)) continue;
        SCOPED_TRACE(c.name);
        const TScratchDisk disk("tmpfs", "size=2m,nr_inodes=32,mode=0755");
        if (!disk.Mounted()) GTEST_SKIP() << disk.Error();
        const std::string target = PlaceTarget(c, disk.Path());
        ASSERT_TRUE(UseUp(disk, c.disk)) << std::strerror(errno);
        CheckSave(c, target, TRecoveryFolder(c).Path());
    }
}

// ramfs neither counts free space nor sets any aside, so nothing there makes
// sure that a file written in place can grow; it may only shrink.
const SaveCase RamfsCases[] = {
    {"hard link, growing", TTarget::HardLinked, TDisk::Roomy, Grown, TExpect::Refused},
    {"hard link, shrinking", TTarget::HardLinked, TDisk::Roomy, Shrunk, TExpect::WrittenInPlace},
};

TEST(SaveFaultInjection, WhereNoSpaceCanBeSetAsideTheFreeSpaceDecides) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a ramfs";
    for (const SaveCase& c : RamfsCases) {
        SCOPED_TRACE(c.name);
        const TScratchDisk disk("ramfs", "mode=0755");
        if (!disk.Mounted()) GTEST_SKIP() << disk.Error();
        CheckSave(c, PlaceTarget(c, disk.Path()), TRecoveryFolder(c).Path());
    }
}

// Without a recovery folder, the old text has nowhere to go where the target's
// own folder takes no new file.
const SaveCase NowhereToKeepCases[] = {
    {"locked folder", TTarget::InLockedFolder, TDisk::Roomy, Grown, TExpect::NowhereToKeep},
    {"own file, no inodes", TTarget::OwnFile, TDisk::NoInodes, Grown, TExpect::NowhereToKeep},
};

TEST(SaveFaultInjection, AFileWrittenInPlaceWithNowhereToKeepItsOldTextIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs and to become nobody";
    for (const SaveCase& c : NowhereToKeepCases) {
        SCOPED_TRACE(c.name);
        const TScratchDisk disk("tmpfs", "size=2m,nr_inodes=32,mode=0755");
        if (!disk.Mounted()) GTEST_SKIP() << disk.Error();
        const std::string target = PlaceTarget(c, disk.Path());
        ASSERT_TRUE(UseUp(disk, c.disk)) << std::strerror(errno);
        CheckSave(c, target, "");
    }
}

TEST(SaveFaultInjection, ATargetThatIsNoRegularFileIsRefusedWithoutWaiting) {
    TTempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0666), 0) << std::strerror(errno);
    std::filesystem::create_symlink("pipe", folder / "pipe-link");
    TLineStore store;
    Fill(store, {"x"});
    for (const char* name : {"pipe", "pipe-link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SaveInChild(store, folder / name, false), "create error");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe"));
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"pipe", "pipe-link"}));
}

struct OwnerCase {
    const char* name;
    uid_t owner;
    gid_t group;
};

// Files nobody may write but could not have made: a temporary file of
// nobody's would take them over.
const OwnerCase OwnerCases[] = {
    {"another user's file", 0, 0},
    {"nobody's own file in a group nobody is not in", Nobody, 0},
};

TEST(SaveFaultInjection, AWritableFileKeepsAnOwnerTheSaverCouldNotGiveIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
    for (const OwnerCase& c : OwnerCases) {
        SCOPED_TRACE(c.name);
        TTempFolder folder;
        ::chmod(folder.Path().c_str(), 0755);
        // Nobody's own folder, so a temporary file could be made there.
        const std::filesystem::path work = folder.Path() / "work";
        std::filesystem::create_directory(work);
        ASSERT_EQ(::chown(work.c_str(), Nobody, NoGroup), 0) << std::strerror(errno);
        const std::string target = (work / "page.html").string();
        WriteBytes(target, "old\n");
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0) << std::strerror(errno);
        TLineStore store;
        Fill(store, {"new"});

        EXPECT_EQ(SaveInChild(store, target, true), "saved");
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(ReadBytes(target), "new\r\n");
        EXPECT_EQ(NamesIn(work), std::vector<std::string>{"page.html"});
    }
}

}  // namespace
