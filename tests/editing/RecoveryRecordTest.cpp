#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CommandSteps.h"
#include "CoordPrinter.h"
#include "DocumentState.h"
#include "Errors.h"
#include "Recovery.h"
#include "RecoveryBase.h"
#include "TempFolder.h"
#include "TextChanges.h"

namespace {

// Blanks, a CR, a two-byte letter and bytes that are no UTF-8 at all.
const std::string SomeBytes = std::string("ab \r\0\xD0\xBF\xFF\n\n", 10);

// A document edited at random through the one writer of text, with its
// record following every edit as the editing model hands it on.
class TRecordedDocument {
  public:
    TRecordedDocument(const std::string& folder, unsigned seed) : fRecovery(folder), fRandom(seed) {
        fChanges.OnEdit = [this](const TTextEdit& edit) { fRecovery.Edited(edit, fStore); };
        fRecovery.OnFailed = [](const std::string& why) { FAIL() << why; };
    }

    TLineStore& Store() { return fStore; }
    TRecovery& Recovery() { return fRecovery; }
    TBufferCoord Caret() const { return fCaret; }
    TDocumentState State() const { return StateOf(fStore, fCaret); }
    // Writes the record out and waits for the disk.
    void Write() {
        fRecovery.Flush(fCaret);
        fRecovery.Wait();
    }

    // One random change: applied, or the last one taken back or made again.
    void Step() {
        if (!fDone.empty() && Pick(3) == 0) {
            fChanges.Revert(fDone.back());
            fUndone.push_back(std::move(fDone.back()));
            fDone.pop_back();
        } else if (!fUndone.empty() && Pick(3) == 0) {
            fChanges.Reapply(fUndone.back());
            fDone.push_back(std::move(fUndone.back()));
            fUndone.pop_back();
        } else {
            const int lineCount = std::max(fStore.Count(), 1);
            TBufferCoord from{Pick(lineCount), 0};
            TBufferCoord to{from.Line + Pick(lineCount - from.Line), 0};
            from.Byte = Pick(fStore.GetLine(from.Line).size() + 3);
            to.Byte = Pick(fStore.GetLine(to.Line).size() + 3);
            if (to < from) std::swap(from, to);
            std::string bytes;
            for (int n = Pick(6); n > 0; --n) bytes += SomeBytes[Pick(SomeBytes.size())];
            fDone.push_back(fChanges.Apply(from, to, bytes, Pick(2) == 0));
            fUndone.clear();
        }
        const int line = Pick(std::max(fStore.Count(), 1));
        fCaret = {line, Pick(fStore.GetLine(line).size() + 1)};
    }

  private:
    int Pick(std::size_t below) { return static_cast<int>(fRandom() % below); }

    TLineStore fStore;
    TTextChanges fChanges{fStore};
    TRecovery fRecovery;
    std::mt19937 fRandom;
    std::vector<TEditChange> fDone;
    std::vector<TEditChange> fUndone;
    TBufferCoord fCaret;
};

struct TRestored {
    TDocumentState State;
    TTextEncoding Encoding;
    bool CrLfLineEnds;
    bool ByteOrderMark;
    std::string OwnFile;
};

TRestored Restore(const TFolder& folder, const std::string& name) {
    TLineStore store;
    const TRestoredDocument document = RestoreRecord(folder, name, store);
    return {StateOf(store, document.Caret), store.Encoding(), store.CrLfLineEnds(),
            store.ByteOrderMark(), document.OwnFile.Name};
}

// The one record in folder, whether or not it is being written.
std::string OnlyRecord(const TFolder& folder) {
    std::vector<std::string> names = folder.Names();
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".record"); });
    return names.size() == 1 ? names[0] : std::string();
}

// Names as the program gives records.
const std::string TornRecord = "00000000000000ff.record";
const std::string LinkRecord = "0000000000000001.record";

struct StartCase {
    const char* name;
    std::vector<std::string> lines;
    TTextEncoding encoding;
    bool crLf;
    bool byteOrderMark = false;
};

// Random runs of edits, undos and redos, written out at random moments: a
// restore of what was written gives the document exactly as it stood at the
// last write, with its encoding, line ends, own file and caret.
TEST(RecoveryRecord, ARestoreGivesTheDocumentAsItStoodAtTheLastFlush) {
    const StartCase cases[] = {
        {"an empty store", {}, TTextEncoding::Utf8, true},
        {"one empty line", {""}, TTextEncoding::Utf8, false},
        {"stray bytes, a CR inside a line",
         {"<p>\xD0\xB6\xFF", "a\rb", "", "  "},
         TTextEncoding::Utf8,
         false},
        {"a single-byte document", {"\xEF\xF0\xE8", "x"}, TTextEncoding::Windows1251, true},
        {"a byte-order mark", {"\xD0\xB6", "x"}, TTextEncoding::Utf8, true, true},
    };
    unsigned seed = 1;
    for (const StartCase& c : cases) {
        for (int run = 0; run < 25; ++run, ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            const TTempFolder temp;
            TRecordedDocument document(temp / "recovery", seed);
            document.Store().SetEncoding(c.encoding);
            for (const std::string& line : c.lines) document.Store().Add(line);
            document.Store().SetCrLfLineEnds(c.crLf);
            document.Store().SetByteOrderMark(c.byteOrderMark);
            document.Recovery().SetOwnFile({"/home/user/page.html", {}});
            for (int step = 0; step < 30; ++step) {
                document.Step();
                if (step % 7 != 6) continue;
                document.Write();
                const TFolder folder(temp / "recovery");
                const TRestored restored = Restore(folder, OnlyRecord(folder));
                ASSERT_EQ(restored.State, document.State()) << "after step " << step;
                EXPECT_EQ(restored.Encoding, c.encoding);
                EXPECT_EQ(restored.CrLfLineEnds, c.crLf);
                EXPECT_EQ(restored.ByteOrderMark, c.byteOrderMark);
                EXPECT_EQ(restored.OwnFile, "/home/user/page.html");
            }
        }
    }
}

std::string TextOf(const TDocumentState& state) {
    std::string text;
    for (const std::string& line : state.Lines) text += line + '\n';
    return text.empty() ? "\n" : text;
}

// A crash or a power cut may tear the last write anywhere: whatever it left,
// a restore gives the text of a state the document passed through, never one
// it did not, and the more of the write that reached the disk, the later the
// state.
TEST(RecoveryRecord, ATornWriteRestoresTheLastWholeState) {
    const TTempFolder temp;
    TRecordedDocument document(temp / "recovery", 7);
    document.Store().Add("<html>");
    for (int step = 0; step < 6; ++step) document.Step();
    document.Write();
    const TFolder folder(temp / "recovery");
    const std::string name = OnlyRecord(folder);
    const std::size_t whole = ReadBytes(folder.PathOf(name)).size();
    std::vector<std::string> passed{TextOf(document.State())};
    for (int step = 0; step < 6; ++step) {
        document.Step();
        passed.push_back(TextOf(document.State()));
    }
    document.Write();
    const std::string bytes = ReadBytes(folder.PathOf(name));
    std::size_t reached = 0;
    for (std::size_t cut = whole; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
        WriteBytes(folder.PathOf(TornRecord), bytes.substr(0, cut));
        const std::string restored = TextOf(Restore(folder, TornRecord).State);
        const auto found = std::find(passed.begin() + reached, passed.end(), restored);
        ASSERT_NE(found, passed.end()) << "a state the document never passed through";
        reached = found - passed.begin();
    }
    EXPECT_EQ(Restore(folder, TornRecord).State, document.State());
}

// What may become of a document's own file once its record has begun.
enum class TFileFate { Kept, Removed, Replaced, WrittenInPlace, WrittenBeforeTheFirstEdit };

struct FileFateCase {
    const char* name;
    TFileFate fate;
    // Whether the record took its base from a copy of the file.
    bool copied;
};

void Befall(TFileFate fate, const std::string& path) {
    switch (fate) {
        case TFileFate::Kept:
            return;
        case TFileFate::Removed:
            std::filesystem::remove(path);
            return;
        case TFileFate::Replaced:
            WriteBytes(path + ".new", "another page\n");
            std::filesystem::rename(path + ".new", path);
            return;
        case TFileFate::WrittenInPlace:
        case TFileFate::WrittenBeforeTheFirstEdit:
            WriteBytes(path, "another page, written over the first\n");
            return;
    }
}

// A document opened from its own file starts its record from a copy of the
// file, made off the editor's thread: the copy restores the text exactly
// whatever another program does to the file afterwards, and a file that
// changed before the first edit is not taken for the text at all.
TEST(RecoveryRecord, ABaseCopiedFromTheOwnFileRestoresExactlyWhateverBecomesOfTheFile) {
    const FileFateCase cases[] = {
        {"kept", TFileFate::Kept, true},
        {"removed", TFileFate::Removed, true},
        {"replaced by another file", TFileFate::Replaced, true},
        {"written in place while the copy may run", TFileFate::WrittenInPlace, false},
        {"written before the first edit", TFileFate::WrittenBeforeTheFirstEdit, false},
    };
    unsigned seed = 100;
    for (const FileFateCase& c : cases) {
        for (int run = 0; run < 4; ++run, ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            const TTempFolder temp;
            const std::string page = temp / "page.html";
            WriteBytes(page, std::string("<p>\xEF\xF0\xE8\r\n\r\nx\0y\r\n", 15));
            TRecordedDocument document(temp / "recovery", seed);
            document.Store().LoadFile(page);
            document.Recovery().SetOwnFile({page, StampOnDisk(page), true});
            if (c.fate == TFileFate::WrittenBeforeTheFirstEdit) Befall(c.fate, page);
            document.Step();
            if (c.fate != TFileFate::WrittenBeforeTheFirstEdit) Befall(c.fate, page);
            for (int step = 0; step < 8; ++step) document.Step();
            document.Write();
            const TFolder folder(temp / "recovery");
            const std::string name = OnlyRecord(folder);
            const TRestored restored = Restore(folder, name);
            EXPECT_EQ(restored.State, document.State());
            EXPECT_EQ(restored.Encoding, document.Store().Encoding());
            EXPECT_TRUE(restored.CrLfLineEnds);
            EXPECT_EQ(restored.OwnFile, page);
            if (c.copied) {
                EXPECT_TRUE(std::filesystem::exists(folder.PathOf(BaseFileName(name))));
            }
            document.Recovery().Saved();
            EXPECT_EQ(NamesIn(temp / "recovery"), std::vector<std::string>())
                << "a save takes the copy with the record";
        }
    }
}

// A copy made while another program writes into the file is not the text:
// the copy says it is lost, and a record whose copy is gone is damaged.
TEST(RecoveryRecord, ACopyOfAFileWrittenMeanwhileIsLost) {
    const TTempFolder temp;
    const std::string page = temp / "page.html";
    WriteBytes(page, "<p>first</p>\n");
    std::unique_ptr<TRecoveryBase> base = TRecoveryBase::Opened(page, *StampOnDisk(page));
    ASSERT_TRUE(base);
    const TFolder folder = TFolder::MadePrivate(temp / "recovery");
    base->MakeCopyFile(folder, "0000000000000002.record");
    WriteBytes(page, "<p>second, longer</p>\n");
    EXPECT_FALSE(base->Copy());
    EXPECT_TRUE(base->Lost());

    TRecordedDocument document(temp / "recovery", 3);
    document.Store().LoadFile(page);
    document.Recovery().SetOwnFile({page, StampOnDisk(page), true});
    document.Step();
    document.Write();
    const std::string name = OnlyRecord(folder);
    ASSERT_TRUE(std::filesystem::remove(folder.PathOf(BaseFileName(name))));
    TLineStore store;
    EXPECT_THROW(RestoreRecord(folder, name, store), ERecoveryError);
}

// The own file stands for the text only when reading it gives the lines back:
// after a save, a CR inside a line would be read as a line end.
TEST(RecoveryRecord, TheOwnFileStandsForTheTextOnlyWhenItReadsBackAsTheLines) {
    const std::vector<std::vector<std::string>> stores = {
        {}, {""}, {"a", "", "b"}, {"a\rb"}, {"a\r"}, {"\rb"}, {std::string("x\0y", 3), "\xFF"},
    };
    for (const bool crLf : {false, true}) {
        for (const std::vector<std::string>& lines : stores) {
            SCOPED_TRACE(::testing::PrintToString(lines) + (crLf ? " CR LF" : " LF"));
            const TTempFolder temp;
            TFakeView view;
            TEditModel model(view);
            for (const std::string& line : lines) model.Lines().Add(line);
            model.Lines().SetCrLfLineEnds(crLf);
            model.SaveDocument(temp / "page.html", "");
            TLineStore reread;
            reread.LoadFile(temp / "page.html");
            std::vector<std::string> readLines;
            for (int i = 0; i < reread.Count(); ++i) readLines.emplace_back(reread.GetLine(i));
            EXPECT_EQ(model.OwnFileOnDisk().ReadsBackAsLines, readLines == lines);
            EXPECT_EQ(model.OwnFileOnDisk().Stamp, StampOnDisk(temp / "page.html"));
        }
    }
}

// Records hold what the user typed: no one else may read them, and the
// program reads no record that is a link or that another instance still
// writes.
TEST(RecoveryRecord, RecordsArePrivateAndOfferedOnlyWhenIdle) {
    const TTempFolder temp;
    const std::string path = temp / "data/recovery";
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0755);
    {
        TRecordedDocument document(path, 5);
        document.Step();
        document.Write();
        const TFolder folder(path);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is made private";
        const std::string name = OnlyRecord(folder);
        ASSERT_EQ(::stat(folder.PathOf(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_TRUE(IdleRecords(folder).empty()) << "a record being written is not offered";
        std::filesystem::create_symlink(folder.PathOf(name), folder.PathOf(LinkRecord));
        EXPECT_THROW(RestoreRecord(folder, LinkRecord, document.Store()), ERecoveryError);
    }
    const TFolder folder(path);
    const std::vector<std::string> idle = IdleRecords(folder);
    ASSERT_EQ(idle.size(), 1u) << "the record left behind is offered, the link is not";
    EXPECT_NE(idle[0], LinkRecord);
}

TEST(RecoveryRecord, ASaveRetiresTheRecordAndTheNextEditBeginsAnother) {
    const TTempFolder temp;
    TRecordedDocument document(temp / "recovery", 9);
    document.Step();
    document.Write();
    const TFolder folder(temp / "recovery");
    const std::string first = OnlyRecord(folder);
    ASSERT_FALSE(first.empty());
    document.Recovery().Saved();
    EXPECT_EQ(OnlyRecord(folder), "");
    document.Step();
    document.Write();
    const std::string second = OnlyRecord(folder);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(Restore(folder, second).State, document.State());
}

// Editing never stops for the record: a folder that cannot be made turns
// recovery off, and says so once.
TEST(Recovery, AFolderThatCannotBeMadeTurnsRecoveryOffOnce) {
    const TTempFolder temp;
    WriteBytes(temp / "file", "x");
    TLineStore store;
    TTextChanges changes(store);
    TRecovery recovery(temp / "file/recovery");
    std::vector<std::string> told;
    recovery.OnFailed = [&](const std::string& why) { told.push_back(why); };
    changes.OnEdit = [&](const TTextEdit& edit) { recovery.Edited(edit, store); };
    for (int i = 0; i < 3; ++i) changes.Apply({0, 0}, {0, 0}, "x", false);
    recovery.Flush({0, 3});
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(recovery.IsOn());
    EXPECT_EQ(store.GetLine(0), "xxx");
}

}  // namespace
