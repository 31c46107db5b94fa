// What killed saves leave in the program's recovery folder: the program is
// offered only whole copies of stopped saves, reads nothing that is a link or
// another user's, and can discard what it was offered; a save clears away
// copies that can never be offered.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "KeptCopy.h"
#include "LineStore.h"
#include "StoreFixtures.h"
#include "TempFolder.h"

namespace {

const std::string Page = "/home/user/site/page.html";
const std::string OldText = "<p>old</p>\r\n";
// Both files of a leftover share this name. The last case below writes the same digits in capitals
// and expects a refusal.
const std::string Base = "0123456789abcdef";

// The recovery folder of the program, mode 0700, and what is placed in it.
class TRecovery {
  public:
    TRecovery() { std::filesystem::create_directory(Path()); }

    std::string Path() const { return fFolder / "recovery"; }
    // An empty name gives the folder's own path with a slash at the end, which the ownership test
    // uses to hand over the folder itself.
    std::string operator/(const std::string& name) const { return Path() + "/" + name; }
    const TTempFolder& Outside() const { return fFolder; }

    // A copy as a save killed part-way leaves it.
    void PlaceLeftover(const std::string& base, const std::string& page) const {
        WriteBytes(*this / (base + ".old"), OldText);
        // The NUL closes the path: a file without it counts as cut short, even when the text in it
        // is a full path.
        WriteBytes(*this / (base + ".path"), page + '\0');
    }
    std::vector<std::string> Names() const { return NamesIn(Path()); }

  private:
    TTempFolder fFolder;
};

// Moves the file away and leaves a link to it under the old name. Its bytes can still be read
// through the link, so a search that refuses the pair does so because of the link and not for lack
// of content.
void Relink(const std::string& path, const std::string& to) {
    std::filesystem::rename(path, to);
    std::filesystem::create_symlink(to, path);
}

struct FindCase {
    const char* name;
    // Changes the folder holding one leftover; may hold a file open for
    // the search, as a running save would.
    void (*arrange)(const TRecovery& recovery, TFileDescriptor& held);
    bool offered;
};

// Each refusal spoils one thing in a leftover that the first case shows to be acceptable, so a
// failing case points to one check.
const FindCase FindCases[] = {
    {"a copy and its path", [](const TRecovery&, TFileDescriptor&) {}, true},
    {"the path is a symbolic link",
     [](const TRecovery& r, TFileDescriptor&) {
         Relink(r / (Base + ".path"), r.Outside() / "elsewhere");
     },
     false},
    {"the copy is a symbolic link",
     [](const TRecovery& r, TFileDescriptor&) {
         Relink(r / (Base + ".old"), r.Outside() / "elsewhere");
     },
     false},
    {"the path has a second hard link",
     [](const TRecovery& r, TFileDescriptor&) {
         std::filesystem::create_hard_link(r / (Base + ".path"), r.Outside() / "elsewhere");
     },
     false},
    {"the copy has a second hard link",
     [](const TRecovery& r, TFileDescriptor&) {
         std::filesystem::create_hard_link(r / (Base + ".old"), r.Outside() / "elsewhere");
     },
     false},
    {"the copy is held by a running save",
     [](const TRecovery& r, TFileDescriptor& held) { held = HoldLocked(r / (Base + ".old")); },
     false},
    {"the path without its copy",
     [](const TRecovery& r, TFileDescriptor&) { std::filesystem::remove(r / (Base + ".old")); },
     false},
    {"the path is empty",
     [](const TRecovery& r, TFileDescriptor&) { WriteBytes(r / (Base + ".path"), ""); }, false},
    {"the path is cut short",
     [](const TRecovery& r, TFileDescriptor&) { WriteBytes(r / (Base + ".path"), Page); }, false},
    {"the path is a folder",
     [](const TRecovery& r, TFileDescriptor&) {
         std::filesystem::remove(r / (Base + ".path"));
         std::filesystem::create_directory(r / (Base + ".path"));
     },
     false},
    {"a name that is not 16 hex digits",
     [](const TRecovery& r, TFileDescriptor&) {
         // Both files get the new name, so the pair still matches and only the capital letters can
         // cause the refusal.
         for (const char* end : {".old", ".path"})
             std::filesystem::rename(r / (Base + end), r / ("0123456789ABCDEF" + std::string(end)));
     },
     false},
};

TEST(LeftoverSaves, OnlyWholeCopiesOfStoppedSavesAreOffered) {
    for (const FindCase& c : FindCases) {
        SCOPED_TRACE(c.name);
        const TRecovery recovery;
        recovery.PlaceLeftover(Base, Page);
        // Declared out here because the lock has to last beyond arrange, through the search.
        TFileDescriptor held;
        c.arrange(recovery, held);
        const std::vector<TLeftoverSave> found = FindLeftoverSaves(recovery.Path());
        if (!c.offered) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].TargetPath, Page);
        EXPECT_EQ(found[0].KeptPath, recovery / (Base + ".old"));
        EXPECT_EQ(ReadBytes(found[0].KeptPath), OldText);
    }
}

TEST(LeftoverSaves, AFolderThatIsALinkOrMissingIsNotSearched) {
    const TRecovery recovery;
    recovery.PlaceLeftover(Base, Page);
    std::filesystem::create_directory_symlink(recovery.Path(), recovery.Outside() / "link");
    // With a slash at the end the system follows a link even where a call asks it not to, so
    // "link/" fails unless the search deals with the slash itself.
    for (const char* name : {"link", "link/", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FindLeftoverSaves(recovery.Outside() / name).empty());
    }
}

TEST(LeftoverSaves, FilesOfAnotherUserAreNotRead) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
    // One thing per round goes to the other user while the rest stays root's. Root can read them
    // whoever owns them, so an empty result comes from a check of the owner and not from a denied
    // read.
    for (const char* name : {"0123456789abcdef.old", "0123456789abcdef.path", ""}) {
        SCOPED_TRACE(*name ? name : "the folder");
        const TRecovery recovery;
        recovery.PlaceLeftover(Base, Page);
        ASSERT_EQ(::chown((recovery / name).c_str(), 65534, 65534), 0);
        EXPECT_TRUE(FindLeftoverSaves(recovery.Path()).empty());
    }
}

TEST(LeftoverSaves, ADiscardedLeftoverIsGoneAndTheOthersStay) {
    const TRecovery recovery;
    // The names and the pages sort in opposite orders, so a list sorted by file name would put
    // /b.html first and fail.
    recovery.PlaceLeftover("1111111111111111", "/b.html");
    recovery.PlaceLeftover("2222222222222222", "/a.html");
    const std::vector<TLeftoverSave> found = FindLeftoverSaves(recovery.Path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].TargetPath, "/a.html") << "sorted by the page";

    EXPECT_TRUE(DiscardLeftoverSave(found[0]));
    EXPECT_EQ(recovery.Names(),
              (std::vector<std::string>{"1111111111111111.old", "1111111111111111.path"}));
    ASSERT_EQ(FindLeftoverSaves(recovery.Path()).size(), 1u);
    EXPECT_EQ(FindLeftoverSaves(recovery.Path())[0].TargetPath, "/b.html");
}

// 2222 has no path file and 5555 has a path without its NUL, so both go, the latter together with
// its path file. 1111 is a whole leftover, 3333 is locked, 4444 is a link and notes.old is not
// named in 16 hex digits, so these stay.
TEST(LeftoverSaves, ASaveInPlaceRemovesCopiesThatNameNoFileAndNothingElse) {
    const TRecovery recovery;
    recovery.PlaceLeftover("1111111111111111", Page);
    WriteBytes(recovery / "2222222222222222.old", OldText);
    WriteBytes(recovery / "3333333333333333.old", OldText);
    // Has to live until the save is done: closing the descriptor would drop the lock and make this
    // copy look like 2222.
    const TFileDescriptor running = HoldLocked(recovery / "3333333333333333.old");
    WriteBytes(recovery.Outside() / "elsewhere", OldText);
    std::filesystem::create_symlink(recovery.Outside() / "elsewhere",
                                    recovery / "4444444444444444.old");
    WriteBytes(recovery / "notes.old", OldText);
    WriteBytes(recovery / "5555555555555555.old", OldText);
    WriteBytes(recovery / "5555555555555555.path", Page);  // cut short before its NUL

    const std::string page = recovery.Outside() / "page.html";
    WriteBytes(page, "old\n");
    // A rename over page.html would leave other.html with the old file, so a page with a second
    // link is one to write in place.
    std::filesystem::create_hard_link(page, recovery.Outside() / "other.html");
    TLineStore store;
    Fill(store, {"new"});
    store.SaveFile(page, recovery.Path());

    // The line end is the store's own CR LF and not the file's LF, as the store was filled by hand
    // and did not load the file.
    EXPECT_EQ(ReadBytes(page), "new\r\n");
    EXPECT_EQ(recovery.Names(), (std::vector<std::string>{
                                    "1111111111111111.old", "1111111111111111.path",
                                    "3333333333333333.old", "4444444444444444.old", "notes.old"}));
    EXPECT_EQ(ReadBytes(recovery.Outside() / "elsewhere"), OldText);
}

}  // namespace
