#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "FileStamp.h"
#include "LineStore.h"
#include "StoreFixtures.h"
#include "TempFolder.h"
#include "TextFileReader.h"

namespace {

// A stamp that disagrees with the file on disk makes the next save ask about
// a change nobody made; one that agrees with a file it was not taken from
// lets a change go unseen. So every stamp the document keeps must be the
// stamp the name leads to, the way the file was reached and written included.
struct SaveCase {
    const char* Name;
    // Prepares the folder; returns the name saved to.
    std::string (*Prepare)(const TTempFolder& folder);
};

TEST(FileStamp, OfASaveIsTheStampOnDiskAfterwardsHoweverTheFileWasWritten) {
    const SaveCase cases[] = {
        {"a new file", [](const TTempFolder& folder) { return folder / "new.html"; }},
        {"a file replaced through a temporary one",
         [](const TTempFolder& folder) {
             WriteBytes(folder / "page.html", "old\n");
             return folder / "page.html";
         }},
        {"a hard-linked file, written in place",
         [](const TTempFolder& folder) {
             WriteBytes(folder / "page.html", "old text, longer than the new\n");
             std::filesystem::create_hard_link(folder / "page.html", folder / "link.html");
             return folder / "page.html";
         }},
        {"a symbolic link to the file",
         [](const TTempFolder& folder) {
             WriteBytes(folder / "page.html", "old\n");
             std::filesystem::create_symlink(folder / "page.html", folder / "link.html");
             return folder / "link.html";
         }},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder folder;
        const std::string name = c.Prepare(folder);
        TLineStore store;
        Fill(store, {"new"});
        const std::optional<TFileStamp> before = StampOnDisk(name);

        const TFileStamp saved = store.SaveFile(name);
        EXPECT_EQ(StampOnDisk(name), saved);
        EXPECT_NE(before, saved);
        EXPECT_EQ(saved.Size, 5u);
    }
}

TEST(FileStamp, OfAReadIsTheStampOnDiskOfTheFileItsNameLeadsTo) {
    TTempFolder folder;
    WriteBytes(folder / "page.html", "a\nb\n");
    std::filesystem::create_symlink(folder / "page.html", folder / "link.html");
    for (const char* name : {"page.html", "link.html"}) {
        SCOPED_TRACE(name);
        const TTextFileReader reader(folder / name);
        EXPECT_EQ(StampOnDisk(folder / name), reader.Stamp());
        EXPECT_EQ(reader.Stamp().Size, 4u);
    }
}

TEST(FileStamp, OnDiskIsNoneWhereNoFileIs) {
    TTempFolder folder;
    std::filesystem::create_symlink(folder / "gone.html", folder / "dangling.html");
    for (const char* name : {"missing.html", "dangling.html", "no-folder/page.html"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StampOnDisk(folder / name), std::nullopt);
    }
}

}  // namespace
