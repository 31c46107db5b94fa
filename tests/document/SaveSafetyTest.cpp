/*
 * Saves text over files in a fresh temporary folder and compares what is then on disk: the bytes,
 * the permission bits, the links and the names left behind. Nearly every case fills a TLineStore
 * and calls SaveFile; the last drives TTextFileWriter directly, where the announced size can be
 * made wrong. Hard links decide the path a save takes: a file with a single name is replaced
 * through a temporary file, while one with several is written in place, so some tests run both
 * ways. The failure case saves in a forked child and learns the outcome from its exit code.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "Errors.h"
#include "FileDescriptor.h"
#include "LineStore.h"
#include "StoreFixtures.h"
#include "TempFolder.h"
#include "TextFileWriter.h"

namespace {

// Masking with 07777 drops the file type and keeps the permission, set-id and sticky bits. A
// failed stat leaves the zeroed struct, so the result is 0 and matches no mode expected here.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A store big enough to outgrow any small file-size limit.
void FillLarge(TLineStore& store) {
    // With its CR LF a line takes 26 bytes plus the digits of its number, so the store saves as
    // 608890 bytes, about six times the limit of 100000 set in the child.
    for (int i = 0; i < 20000; ++i) store.Add("<p>new content line " + std::to_string(i) + "</p>");
}

TEST(SaveSafety, AWriteThatFailsPartWayLeavesTheOriginalUntouched) {
    // A hard-linked file is written in place, so there the limit must be seen
    // before the first byte.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "hard-linked" : "a file of its own");
        TTempFolder folder;
        const std::string target = folder / "page.html";
        const std::string original = "<html>\n<body>original</body>\n</html>\n";
        WriteBytes(target, original);
        std::vector<std::string> names{"page.html"};
        if (linked) {
            std::filesystem::create_hard_link(target, folder / "other.html");
            // Goes in front because the names are compared in sorted order, and "other.html" sorts
            // before "page.html".
            names.insert(names.begin(), "other.html");
        }

        // The child runs out of file size part-way through the save, as a full
        // disk or an exhausted quota would make it.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        // Every way out of the child is _exit, so it neither runs the destructors of objects
        // shared with the parent nor goes on with the remaining tests.
        if (child == 0) {
            // By default this signal kills the process. Ignored, it lets the write past the limit
            // fail with an error that the save can report.
            std::signal(SIGXFSZ, SIG_IGN);
            // Set after the fork, so the parent's own writes stay unlimited.
            const rlimit limit{100000, 100000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            TLineStore store;
            FillLarge(store);
            try {
                store.SaveFile(target);
            } catch (const EWriteError& e) {
                ::_exit(std::string(e.what()) == "Stream write error" ? 42 : 2);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 42) << "1: no error, 2: wrong message, 3: wrong error";
        EXPECT_EQ(ReadBytes(target), original);
        EXPECT_EQ(NamesIn(folder.Path()), names) << "no temporary file is left";
    }
}

TEST(SaveSafety, SavingIntoAMissingFolderFails) {
    TTempFolder folder;
    const std::string target = folder / "no-such-folder/page.html";
    TLineStore store;
    Fill(store, {"x"});
    // Caught by hand, since EXPECT_THROW would check the type but not the message.
    try {
        store.SaveFile(target);
        ADD_FAILURE() << "no error raised";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to create file \"" + target + "\"");
    }
    EXPECT_TRUE(NamesIn(folder.Path()).empty());
}

TEST(SaveSafety, SavingOntoAFolderFails) {
    TTempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    TLineStore store;
    Fill(store, {"x"});
    EXPECT_THROW(store.SaveFile(folder / "sub"), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
}

TEST(SaveSafety, ReplacingKeepsThePermissionBitsAndLeavesNoTemporaryFile) {
    TTempFolder folder;
    const std::string target = folder / "page.html";
    WriteBytes(target, "old\n");
    ::chmod(target.c_str(), 0640);
    TLineStore store;
    Fill(store, {"new"});
    store.SaveFile(target);
    EXPECT_EQ(ReadBytes(target), "new\r\n");
    // Under a umask of 022 a newly created file would have 0644, so 0640 shows that the bits came
    // from the old file.
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"page.html"});
}

TEST(SaveSafety, ANewFileGetsTheUsualCreationBits) {
    TTempFolder folder;
    // The umask belongs to the whole process, so it is put back right after the save. Here 0666
    // without 022 gives 0644.
    const mode_t mask = ::umask(022);
    TLineStore store;
    Fill(store, {"x"});
    store.SaveFile(folder / "new.html");
    ::umask(mask);
    EXPECT_EQ(ModeOf(folder / "new.html"), 0644u);
}

TEST(SaveSafety, ASymbolicLinkIsSavedToTheFileItNames) {
    TTempFolder folder;
    WriteBytes(folder / "real.html", "old\n");
    std::filesystem::create_symlink("real.html", folder / "link.html");
    TLineStore store;
    Fill(store, {"new"});
    store.SaveFile(folder / "link.html");
    // is_symlink looks at the link itself, so this fails if the save put a regular file in its
    // place.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.html"));
    EXPECT_EQ(ReadBytes(folder / "real.html"), "new\r\n");
}

TEST(SaveSafety, ADanglingLinkIsWrittenThrough) {
    TTempFolder folder;
    // made.html does not exist yet; the save has to create it through the link.
    std::filesystem::create_symlink("made.html", folder / "link.html");
    TLineStore store;
    Fill(store, {"new"});
    store.SaveFile(folder / "link.html");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.html"));
    EXPECT_EQ(ReadBytes(folder / "made.html"), "new\r\n");
}

TEST(SaveSafety, AFileWithSeveralHardLinksIsWrittenInPlace) {
    TTempFolder folder;
    WriteBytes(folder / "a.html", "old\n");
    std::filesystem::create_hard_link(folder / "a.html", folder / "b.html");
    TLineStore store;
    Fill(store, {"new"});
    store.SaveFile(folder / "a.html");
    // Read through the other name: a rename onto a.html would leave "old" here.
    EXPECT_EQ(ReadBytes(folder / "b.html"), "new\r\n") << "the links still share one file";
    EXPECT_EQ(std::filesystem::hard_link_count(folder / "a.html"), 2u);
}

struct TemporaryCase {
    const char* name;
    const char* fileName;
    // Left as a killed save leaves it, held as a running save holds it, or a
    // link to a file of the user's.
    enum { Left, Held, Link } kind;
    bool removed;
};

// Only the first row is removed: its name is the page's between dots, 16 hex digits and .tmp, and
// it is a regular file nobody holds. Each other row breaks one of these conditions.
const TemporaryCase TemporaryCases[] = {
    {"left by a killed save", ".page.html.0123456789abcdef.tmp", TemporaryCase::Left, true},
    {"held by a running save", ".page.html.1111111111111111.tmp", TemporaryCase::Held, false},
    {"a link", ".page.html.2222222222222222.tmp", TemporaryCase::Link, false},
    {"another page's", ".other.html.3333333333333333.tmp", TemporaryCase::Left, false},
    {"not 16 hex digits", ".page.html.0123456789abcdeX.tmp", TemporaryCase::Left, false},
    {"another end", ".page.html.0123456789abcdef.bak", TemporaryCase::Left, false},
};

TEST(SaveSafety, ASaveRemovesTheTemporaryFilesOfKilledSavesOfItsFileOnly) {
    // Linked, the page is written in place, without a temporary file of its own.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "written in place" : "replaced");
        TTempFolder folder;
        const std::string target = folder / "page.html";
        WriteBytes(target, "old\n");
        WriteBytes(folder / "victim.html", "keep\n");
        std::vector<std::string> expected{"page.html", "victim.html"};
        if (linked) {
            std::filesystem::create_hard_link(target, folder / "other.html");
            expected.push_back("other.html");
        }
        // Keeps the descriptors open until after the save, as closing one would give up its hold.
        std::vector<TFileDescriptor> held;
        for (const TemporaryCase& c : TemporaryCases) {
            const std::string path = folder / c.fileName;
            if (c.kind == TemporaryCase::Link)
                std::filesystem::create_symlink(folder / "victim.html", path);
            else
                WriteBytes(path, "left\n");
            if (c.kind == TemporaryCase::Held) held.push_back(HoldLocked(path));
            if (!c.removed) expected.push_back(c.fileName);
        }
        TLineStore store;
        Fill(store, {"new"});
        store.SaveFile(target);
        EXPECT_EQ(ReadBytes(target), "new\r\n");
        // The names were appended in table order, and those with a leading dot sort before the
        // pages.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NamesIn(folder.Path()), expected);
        // Shows that the link among the leftovers was not written through.
        EXPECT_EQ(ReadBytes(folder / "victim.html"), "keep\n");
    }
}

TEST(SaveSafety, AWriterRefusesBytesBeyondTheSizeItWasGiven) {
    TTempFolder folder;
    const std::string target = folder / "page.html";
    WriteBytes(target, "old\n");
    // Linked, so written in place, where more bytes than announced could
    // outgrow the space kept for them.
    std::filesystem::create_hard_link(target, folder / "other.html");
    // "new" alone fills the 3 bytes; its line end goes beyond them, making 5 with CR LF. The error
    // is expected from Commit, not from AppendLine.
    TTextFileWriter writer(target, 3);
    writer.AppendLine("new");
    EXPECT_THROW(writer.Commit(), EWriteError);
    EXPECT_EQ(ReadBytes(target), "old\n");
}

}  // namespace
