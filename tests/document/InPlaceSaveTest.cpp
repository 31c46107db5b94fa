// Saves that must write over the file itself, because it has a second hard
// link, failing or killed at each kind of moment. The file ends up holding
// its old text or the new one; when even the old text cannot go back, the
// copy kept of it stays where the message says.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Errors.h"
#include "FileCalls.h"
#include "KeptCopy.h"
#include "LineStore.h"
#include "SavedText.h"
#include "StoreFixtures.h"
#include "TempFolder.h"

namespace {

// Replaces the file system calls of saves while it lives.
class TInjectedCalls {
  public:
    explicit TInjectedCalls(const TFileCalls& calls) : fSaved(FileCalls) { FileCalls = calls; }
    ~TInjectedCalls() { FileCalls = fSaved; }
    TInjectedCalls(const TInjectedCalls&) = delete;
    TInjectedCalls& operator=(const TInjectedCalls&) = delete;

  private:
    TFileCalls fSaved;
};

enum class TCall { None, Write, Ftruncate, Fsync };
// Once: only the nth call fails. FromThenOn: so does every later one, those
// putting the old text back included. AfterDoingIt: the nth call does its
// work, then reports failure.
enum class TFailure { Once, FromThenOn, AfterDoingIt };

// What the injected calls make fail: the nth call of a kind, counting only
// the calls on the target's file (OnTarget) or only those on the other
// regular files, the kept copy's.
struct TFaultPlan {
    dev_t Device = 0;
    ino_t Target = 0;
    bool OnTarget = true;
    TCall Call = TCall::None;
    int Nth = 0;
    TFailure Failure = TFailure::Once;
    int Seen = 0;
    // The calls on the target in order: w write, t ftruncate, s fsync.
    std::string TargetCalls;
};

TFaultPlan Plan;

bool Fails(int fd, TCall call, char letter) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const bool onTarget = info.st_dev == Plan.Device && info.st_ino == Plan.Target;
    if (onTarget) Plan.TargetCalls += letter;
    if (onTarget != Plan.OnTarget || call != Plan.Call) return false;
    ++Plan.Seen;
    return Plan.Seen == Plan.Nth || (Plan.Failure == TFailure::FromThenOn && Plan.Seen > Plan.Nth);
}

ssize_t FaultyWrite(int fd, const void* data, std::size_t count) {
    if (!Fails(fd, TCall::Write, 'w')) return ::write(fd, data, count);
    errno = EIO;
    return -1;
}

int FaultyFtruncate(int fd, off_t length) {
    if (!Fails(fd, TCall::Ftruncate, 't')) return ::ftruncate(fd, length);
    if (Plan.Failure == TFailure::AfterDoingIt) ::ftruncate(fd, length);
    errno = EIO;
    return -1;
}

int FaultyFsync(int fd) {
    if (!Fails(fd, TCall::Fsync, 's')) return ::fsync(fd);
    errno = EIO;
    return -1;
}

const TFileCalls FaultyCalls{FaultyWrite, FaultyFtruncate, FaultyFsync, ::rename};

// Russian text in Windows-1251, as on the page a failed save once ruined.
std::vector<std::string> Cp1251Lines(const std::string& word, std::size_t bytes) {
    const std::string greeting = "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0";  // "Привет, мир"
    std::vector<std::string> lines;
    for (std::size_t size = 0; size < bytes;) {
        lines.push_back("<p>" + greeting + " " + word + " " + std::to_string(lines.size()) +
                        "</p>");
        size += lines.back().size() + 2;
    }
    return lines;
}

// Saves and tells how it ended: "saved", or the error and its message.
std::string Save(const TLineStore& store, const std::string& target, const std::string& recovery) {
    try {
        store.SaveFile(target, recovery);
        return "saved";
    } catch (const EWriteError& e) {
        return std::string("EWriteError: ") + e.what();
    } catch (const EFCreateError& e) {
        return std::string("EFCreateError: ") + e.what();
    }
}

// A page with a second hard link, so that saves write it in place, the
// program's recovery folder beside it, and a store with the new text.
class TLinkedPage {
  public:
    TLinkedPage(std::size_t oldSize, std::size_t newSize)
        : fOldText(Joined(Cp1251Lines("old", oldSize))),
          fNewLines(Cp1251Lines("new", newSize)),
          fNewText(Joined(fNewLines)) {
        std::filesystem::create_directory(Recovery());
        std::filesystem::permissions(Recovery(), std::filesystem::perms::owner_all);
        WriteBytes(Target(), fOldText);
        std::filesystem::create_hard_link(Target(), fFolder / "other.html");
        Fill(fStore, fNewLines);
    }

    std::string Folder() const { return fFolder.Path().string(); }
    std::string Target() const { return fFolder / "page.html"; }
    std::string Recovery() const { return fFolder / "recovery"; }
    const TLineStore& Store() const { return fStore; }

    // Writes the old text back over the same file.
    void Reset() const { WriteBytes(Target(), fOldText); }
    std::string HeldBy(const std::string& path) const {
        return Holding(ReadBytes(path), fOldText, fNewText);
    }
    std::string Held() const { return HeldBy(Target()); }
    // Aims the faults at the page's file.
    void AimFaults(bool onTarget, TCall call, int nth, TFailure failure) const {
        struct stat info {};
        ::stat(Target().c_str(), &info);
        Plan = TFaultPlan{info.st_dev, info.st_ino, onTarget, call, nth, failure, 0, {}};
    }
    // The writes on the page of a save that nothing stops.
    int CleanWrites() const {
        AimFaults(true, TCall::None, 0, TFailure::Once);
        {
            const TInjectedCalls injected(FaultyCalls);
            EXPECT_EQ(Save(fStore, Target(), Recovery()), "saved");
        }
        Reset();
        return static_cast<int>(std::count(Plan.TargetCalls.begin(), Plan.TargetCalls.end(), 'w'));
    }
    std::vector<std::string> NamesBeside() const { return NamesIn(fFolder.Path()); }

  private:
    TTempFolder fFolder;
    std::string fOldText;
    std::vector<std::string> fNewLines;
    std::string fNewText;
    TLineStore fStore;
};

const std::vector<std::string> OnlyThePage{"other.html", "page.html", "recovery"};

enum class TOutcome { Saved, OldTextBack, KeptCopyStays };

struct FaultCase {
    const char* name;
    std::size_t oldSize;
    std::size_t newSize;
    TCall call;
    int nth;  // from the last call back when below 0
    TFailure failure;
    TOutcome outcome;
};

constexpr std::size_t Small = 300 * 1024;
constexpr std::size_t Middle = 600 * 1024;
constexpr std::size_t Large = 1024 * 1024;
constexpr std::size_t EightMB = 8 * 1024 * 1024;
constexpr auto Once = TFailure::Once;
constexpr auto FromThenOn = TFailure::FromThenOn;

const FaultCase FaultCases[] = {
    {"nothing fails, shorter text", Large, Middle, TCall::None, 0, Once, TOutcome::Saved},
    {"nothing fails, longer text", Small, Middle, TCall::None, 0, Once, TOutcome::Saved},
    {"the first write fails", Large, Middle, TCall::Write, 1, Once, TOutcome::OldTextBack},
    {"the third write of an 8 MB page fails", EightMB, Middle, TCall::Write, 3, Once,
     TOutcome::OldTextBack},
    {"the last write fails", Large, Middle, TCall::Write, -1, Once, TOutcome::OldTextBack},
    {"the last write of a longer text fails", Small, Middle, TCall::Write, -1, Once,
     TOutcome::OldTextBack},
    {"ftruncate fails where the old text was longer", Large, Middle, TCall::Ftruncate, 1, Once,
     TOutcome::OldTextBack},
    {"ftruncate fails where the old text was shorter", Small, Middle, TCall::Ftruncate, 1, Once,
     TOutcome::Saved},
    {"ftruncate cuts the file, then reports failure", Large, Middle, TCall::Ftruncate, 1,
     TFailure::AfterDoingIt, TOutcome::Saved},
    {"fsync fails", Large, Middle, TCall::Fsync, 1, Once, TOutcome::OldTextBack},
    {"fsync of a longer text fails", Small, Middle, TCall::Fsync, 1, Once, TOutcome::OldTextBack},
    {"a middle write fails, and so does putting the old text back", Large, Middle, TCall::Write, 3,
     FromThenOn, TOutcome::KeptCopyStays},
    {"the last write fails, and so does putting the old text back", Small, Middle, TCall::Write, -1,
     FromThenOn, TOutcome::KeptCopyStays},
    {"fsync fails, and so does the sync after putting the old text back", Large, Middle,
     TCall::Fsync, 1, FromThenOn, TOutcome::KeptCopyStays},
};

TEST(InPlaceSave, AFailureLeavesTheOldTextOrSaysWhereItIsKept) {
    for (const FaultCase& c : FaultCases) {
        SCOPED_TRACE(c.name);
        const TLinkedPage page(c.oldSize, c.newSize);
        const int nth = c.nth >= 0 ? c.nth : page.CleanWrites() + 1 + c.nth;
        page.AimFaults(true, c.call, nth, c.failure);
        std::string result;
        {
            const TInjectedCalls injected(FaultyCalls);
            result = Save(page.Store(), page.Target(), page.Recovery());
        }
        const std::vector<TLeftoverSave> leftovers = FindLeftoverSaves(page.Recovery());
        switch (c.outcome) {
            case TOutcome::Saved:
                EXPECT_EQ(result, "saved");
                EXPECT_EQ(page.HeldBy(page.Folder() + "/other.html"), "the new text");
                ASSERT_FALSE(Plan.TargetCalls.empty());
                EXPECT_EQ(Plan.TargetCalls.back(), 's') << "synced last, before the success";
                break;
            case TOutcome::OldTextBack:
                EXPECT_EQ(result, "EWriteError: Stream write error");
                EXPECT_EQ(page.Held(), "the old text");
                break;
            case TOutcome::KeptCopyStays:
                ASSERT_EQ(leftovers.size(), 1u);
                EXPECT_EQ(leftovers[0].TargetPath, std::filesystem::canonical(page.Target()));
                EXPECT_EQ(page.HeldBy(leftovers[0].KeptPath), "the old text");
                EXPECT_EQ(result, "EWriteError: Stream write error. The old text of \"" +
                                      page.Target() + "\" could not be put back; it is kept in \"" +
                                      leftovers[0].KeptPath + "\"");
                break;
        }
        if (c.outcome != TOutcome::KeptCopyStays) {
            EXPECT_TRUE(NamesIn(page.Recovery()).empty()) << "the kept copy is gone";
        }
        EXPECT_EQ(page.NamesBeside(), OnlyThePage);
    }
}

struct KeepCase {
    const char* name;
    TCall call;
    int nth;
};

// Counted on the kept copy's files: its .old is synced first, its .path next.
const KeepCase KeepCases[] = {
    {"the copy cannot be written", TCall::Write, 1},
    {"the copy cannot be synced", TCall::Fsync, 1},
    {"the record of the page's path cannot be synced", TCall::Fsync, 2},
};

TEST(InPlaceSave, APageWhoseOldTextCannotBeKeptIsNotTouched) {
    for (const KeepCase& c : KeepCases) {
        SCOPED_TRACE(c.name);
        const TLinkedPage page(Small, Middle);
        // From then on: the recovery folder fails, and so does the page's own.
        page.AimFaults(false, c.call, c.nth, FromThenOn);
        std::string result;
        {
            const TInjectedCalls injected(FaultyCalls);
            result = Save(page.Store(), page.Target(), page.Recovery());
        }
        EXPECT_EQ(result, "EFCreateError: Unable to create file \"" + page.Target() + "\"");
        EXPECT_EQ(page.Held(), "the old text");
        EXPECT_EQ(Plan.TargetCalls.find('w'), std::string::npos) << "the page was written";
        EXPECT_TRUE(NamesIn(page.Recovery()).empty());
        EXPECT_EQ(page.NamesBeside(), OnlyThePage);
    }
}

// Saves with every write failing once the page's third is done, so that the
// copy of the old text stays, and checks that it stayed beside the page.
void CheckKeptBesideThePage(const TLinkedPage& page, const std::string& recovery) {
    page.AimFaults(true, TCall::Write, 3, FromThenOn);
    std::string result;
    {
        const TInjectedCalls injected(FaultyCalls);
        result = Save(page.Store(), page.Target(), recovery);
    }
    const std::vector<TLeftoverSave> leftovers = FindLeftoverSaves(page.Folder());
    EXPECT_TRUE(leftovers.empty()) << "the program looks for leftovers in its folder only";
    std::vector<std::string> kept;
    for (const std::string& name : page.NamesBeside())
        if (name.starts_with(".page.html.")) kept.push_back(name);
    ASSERT_EQ(kept.size(), 2u);
    const std::string oldCopy = page.Folder() + "/" + kept[0];
    EXPECT_TRUE(oldCopy.ends_with(".old"));
    EXPECT_EQ(page.HeldBy(oldCopy), "the old text");
    EXPECT_EQ(ReadBytes(page.Folder() + "/" + kept[1]),
              std::filesystem::canonical(page.Target()).string() + '\0');
    EXPECT_EQ(result, "EWriteError: Stream write error. The old text of \"" + page.Target() +
                          "\" could not be put back; it is kept in \"" + oldCopy + "\"");
    EXPECT_TRUE(NamesIn(page.Recovery()).empty());
}

TEST(InPlaceSave, WithoutAUsableRecoveryFolderTheOldTextIsKeptBesideThePage) {
    const char* const recoveries[] = {"", "missing", "link", "link/"};
    for (const std::string recovery : recoveries) {
        SCOPED_TRACE("recovery folder \"" + recovery + "\"");
        const TLinkedPage page(Small, Middle);
        // A link to the program's real folder: the folder could be swapped
        // for another user's behind it.
        std::filesystem::create_directory_symlink(page.Recovery(), page.Folder() + "/link");
        CheckKeptBesideThePage(page, recovery.empty() ? "" : page.Folder() + "/" + recovery);
    }
}

TEST(InPlaceSave, ARecoveryFolderOfAnotherUserIsNotUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand a folder to another user";
    const TLinkedPage page(Small, Middle);
    ASSERT_EQ(::chown(page.Recovery().c_str(), 65534, 65534), 0);
    CheckKeptBesideThePage(page, page.Recovery());
}

// The killing calls stop the process at the KillAt-th call of any of them,
// on any file; before that they only count.
int KillAt = 0;
int CallsMade = 0;

void CountOrDie() {
    if (++CallsMade == KillAt) ::raise(SIGKILL);
}

ssize_t KillingWrite(int fd, const void* data, std::size_t count) {
    CountOrDie();
    return ::write(fd, data, count);
}

int KillingFtruncate(int fd, off_t length) {
    CountOrDie();
    return ::ftruncate(fd, length);
}

int KillingFsync(int fd) {
    CountOrDie();
    return ::fsync(fd);
}

const TFileCalls KillingCalls{KillingWrite, KillingFtruncate, KillingFsync, ::rename};

// Each of the first calls, which keep the old text; calls spread over the
// writes of the new text; and the last ones, which sync it and drop the copy.
std::set<int> KillPoints(int calls) {
    std::set<int> points;
    for (int n = 1; n <= calls; ++n)
        if (n <= 12 || n % 7 == 0 || n > calls - 3) points.insert(n);
    return points;
}

TEST(InPlaceSave, AKilledSaveLeavesTheOldTextTheNewOrACopyOfTheOldNamingThePage) {
    const TLinkedPage page(Large, Large + Small);
    {
        const TInjectedCalls counting(KillingCalls);
        CallsMade = 0;
        ASSERT_EQ(Save(page.Store(), page.Target(), page.Recovery()), "saved");
    }
    const int calls = CallsMade;
    const std::string target = std::filesystem::canonical(page.Target());
    for (const int n : KillPoints(calls)) {
        SCOPED_TRACE("killed at call " + std::to_string(n) + " of " + std::to_string(calls));
        page.Reset();
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            FileCalls = KillingCalls;
            CallsMade = 0;
            KillAt = n;
            Save(page.Store(), page.Target(), page.Recovery());
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ran on";

        const std::vector<TLeftoverSave> leftovers = FindLeftoverSaves(page.Recovery());
        EXPECT_LE(leftovers.size(), 1u);
        for (const TLeftoverSave& leftover : leftovers) {
            EXPECT_EQ(leftover.TargetPath, target);
            EXPECT_EQ(page.HeldBy(leftover.KeptPath), "the old text");
            EXPECT_TRUE(DiscardLeftoverSave(leftover));
        }
        if (page.Held() != "the old text" && page.Held() != "the new text") {
            EXPECT_EQ(leftovers.size(), 1u)
                << "the page holds " << page.Held() << " and its old text is not kept";
        }
        EXPECT_EQ(page.NamesBeside(), OnlyThePage);
    }
    // Copies cut short by a kill name no file; the next save removes them.
    page.Reset();
    EXPECT_EQ(Save(page.Store(), page.Target(), page.Recovery()), "saved");
    EXPECT_EQ(NamesIn(page.Recovery()), std::vector<std::string>{});
}

}  // namespace
