// Times what the recovery record of unsaved work costs, fed from the editing
// area's OnEdited as the main window feeds it:
//
// - a typed character, with its scan and a paint of a 1920x1080 editing area
//   scrolled to the caret, at line 500,000 of the 64 MiB corpus and at the
//   end of the 16 MiB line, with the record on against off, by turns. The
//   program writes the record out a second after the first edit it has not
//   written; typing here runs faster than anyone types, so instead each turn
//   is a run of 8 characters, about a fast typist's second, and the recorded
//   run ends with its flush inside the timing. A median of single keystrokes
//   would leave the flushing one out. The first edit, which begins the
//   record, is timed apart, against a keystroke without: on a document just
//   opened, whose record copies its file, and on one that no file holds
//   (new, or with a CR inside a line), whose record copies the lines. The record is on the disk
//   before the runs are timed.
// - the bytes the record grows by per typed character beyond that first
//   edit, with a flush every 8 characters and with one after each.
// - offering and restoring a record of 10,000 edits of the 64 MiB corpus
//   (typed characters, deletions and line breaks at places spread over it),
//   as the next start does, against opening the corpus as File, Open does,
//   by turns; the restored text is checked against the edited one first.
//
// Records go into a folder made for the run under $TMPDIR (else /tmp) and
// removed after it: the disk it lies on is the one timed.
//
//   recovery_bench [corpus folder]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BenchApplication.h"
#include "BenchCorpus.h"
#include "BenchScreen.h"
#include "HTMLHighlighter.h"
#include "LineStore.h"
#include "Recovery.h"

namespace {

using namespace BenchCorpus;

// About a fast typist's second of typing, which the program writes out at once.
constexpr int KeysPerFlush = 8;
constexpr int DeepLine = 500000;
constexpr int TimedRuns = 41;
constexpr double KeystrokeRatioTarget = 1.05;
constexpr int GrowthKeys = 10000;
constexpr double BytesPerKeyTarget = 64;
constexpr int RestoredEdits = 10000;
constexpr double RestoreOverOpenTarget = 0.2;

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// A folder of the run's own, gone with it.
class TScratchFolder {
  public:
    TScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "recovery-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("recovery_bench: mkdtemp");
            std::exit(1);
        }
        fPath = pattern;
    }
    ~TScratchFolder() { std::filesystem::remove_all(fPath); }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // A recovery folder not made yet, as the program's is before its first
    // record.
    std::string Recovery(const char* name) const { return fPath / name; }

  private:
    std::filesystem::path fPath;
};

// A record that fails leaves figures of nothing, so the run stops.
void StopOnFailure(TRecovery& recovery) {
    recovery.OnFailed = [](const std::string& reason) {
        std::fprintf(stderr, "recovery_bench: the record failed: %s\n", reason.c_str());
        std::exit(1);
    };
}

// The record of an editing area's document, kept as the main window keeps
// it: every edit the area reports is handed over, and the caret goes with
// each flush. Flushing is the timing loop's to do, as it is the window's
// timer's.
class TRecordedArea {
  public:
    TRecordedArea(TEditArea& area, const std::string& folderPath)
        : fArea(area), fFolderPath(folderPath), fRecovery(folderPath) {
        StopOnFailure(fRecovery);
        fRecovery.SetOwnFile(area.Model().OwnFileOnDisk());
        area.OnEdited = [this](const TTextEdit& edit) {
            Timed([&] { fRecovery.Edited(edit, fArea.Lines()); });
        };
    }

    void Flush() {
        Timed([&] { fRecovery.Flush(fArea.Buffer().Caret()); });
    }
    void Wait() { fRecovery.Wait(); }
    // Flushes and waits: the record's file then holds every edit so far.
    void Written() {
        Flush();
        Wait();
    }
    // The size of the record's file, which holds all that was flushed and
    // waited for.
    std::uintmax_t FileBytes() const {
        return std::filesystem::file_size(fFolderPath / fRecovery.RecordName());
    }
    TRecovery& Recovery() { return fRecovery; }
    // The time spent so far in the record's own calls: a keystroke's share
    // of it is far below what a ratio of two noisy timings can show.
    double OwnSeconds() const { return fOwnSeconds; }

  private:
    template <class Body>
    void Timed(Body&& body) {
        const auto start = Clock::now();
        body();
        fOwnSeconds += SecondsSince(start);
    }

    TEditArea& fArea;
    std::filesystem::path fFolderPath;
    TRecovery fRecovery;
    double fOwnSeconds = 0;
};

struct TFirstEditTimes {
    double Edit;
    double Flush;
    double OnDisk;
};

// Medians of the first edit of the document with the record on, which
// begins the record, of its flush and of the wait until it is on the disk,
// and of a keystroke without a record, by turns. Each turn lets the record
// go, so that its edit begins another: on the document opened again from
// file, whose record copies the file, or else on the document as it stands,
// which no file holds any more, whose record copies the lines.
std::pair<TFirstEditTimes, double> FirstEditByTurns(TScreen& recorded, TRecordedArea& record,
                                                    TScreen& plain,
                                                    const std::filesystem::path* file,
                                                    int caretLine) {
    std::vector<double> edit, flush, onDisk, without;
    for (int run = 0; run < Runs; ++run) {
        record.Recovery().Saved();
        if (file) {
            recorded.Open(*file, caretLine);
            record.Recovery().SetOwnFile(recorded.area.Model().OwnFileOnDisk());
        }
        auto start = Clock::now();
        recorded.Key(ecChar, "x");
        edit.push_back(SecondsSince(start));
        start = Clock::now();
        record.Flush();
        flush.push_back(SecondsSince(start));
        start = Clock::now();
        record.Wait();
        onDisk.push_back(SecondsSince(start));
        start = Clock::now();
        plain.Key(ecChar, "x");
        without.push_back(SecondsSince(start));
    }
    return {{Median(edit), Median(flush), Median(onDisk)}, Median(without)};
}

void TypeRun(TScreen& screen) {
    for (int key = 0; key < KeysPerFlush; ++key) screen.Key(ecChar, "x");
}

struct TKeystrokeTimes {
    double On;
    double Off;
    // The record's own calls, on average.
    double Record;
};

// Medians per keystroke of runs of KeysPerFlush typed characters with the
// record on and off, by turns; the recorded run ends with its flush. Which
// goes first changes every turn, so that neither always finds the caches
// the other left.
TKeystrokeTimes KeystrokeByTurns(TScreen& recorded, TRecordedArea& record, TScreen& plain) {
    std::vector<double> on, off;
    const auto typeRecorded = [&] {
        const auto start = Clock::now();
        TypeRun(recorded);
        record.Flush();
        on.push_back(SecondsSince(start) / KeysPerFlush);
    };
    const auto typePlain = [&] {
        const auto start = Clock::now();
        TypeRun(plain);
        off.push_back(SecondsSince(start) / KeysPerFlush);
    };
    const double ownBefore = record.OwnSeconds();
    for (int run = 0; run < TimedRuns; ++run) {
        if (run % 2 == 0) {
            typeRecorded();
            typePlain();
        } else {
            typePlain();
            typeRecorded();
        }
    }
    return {Median(on), Median(off),
            (record.OwnSeconds() - ownBefore) / (TimedRuns * KeysPerFlush)};
}

void PrintFirstEdit(const char* which, const TFirstEditTimes& first, double without) {
    std::printf(
        "  first edit %s: %.1f ms against %.3f ms for a keystroke without (%.1f times); its flush "
        "%.1f ms, then on the disk %.2f s later\n",
        which, first.Edit * 1e3, without * 1e3, first.Edit / without, first.Flush * 1e3,
        first.OnDisk);
}

void BenchKeystroke(const char* where, const std::filesystem::path& file, int caretLine,
                    THTMLHighlighter* highlighter, const std::string& folderPath) {
    TScreen recorded(highlighter, file, caretLine);
    TScreen plain(highlighter, file, caretLine);
    TRecordedArea record(recorded.area, folderPath);
    const auto [opened, openedWithout] =
        FirstEditByTurns(recorded, record, plain, &file, caretLine);
    const auto [saved, savedWithout] = FirstEditByTurns(recorded, record, plain, nullptr, 0);
    const TKeystrokeTimes keystroke = KeystrokeByTurns(recorded, record, plain);
    const double ratio = keystroke.On / keystroke.Off;
    std::printf(
        "%s:\n"
        "  keystroke with the record on: %.3f ms, off: %.3f ms, ratio %.3f (target <= %.2f: %s); "
        "the record's own calls %.1f us a key\n",
        where, keystroke.On * 1e3, keystroke.Off * 1e3, ratio, KeystrokeRatioTarget,
        Verdict(ratio <= KeystrokeRatioTarget), keystroke.Record * 1e6);
    PrintFirstEdit("just opened, the record copying the file", opened, openedWithout);
    PrintFirstEdit("with no file that holds the text, the record copying the lines", saved,
                   savedWithout);
}

// The bytes the record grows by per typed character, flushed every
// keysPerFlush characters. No paint: the record never sees one.
double RecordBytesPerKey(TEditArea& area, TRecordedArea& record, int keysPerFlush) {
    record.Written();
    const std::uintmax_t before = record.FileBytes();
    for (int key = 1; key <= GrowthKeys; ++key) {
        area.ExecuteCommand(ecChar, "x");
        if (key % keysPerFlush == 0) record.Flush();
    }
    record.Written();
    return static_cast<double>(record.FileBytes() - before) / GrowthKeys;
}

void BenchGrowth(const std::filesystem::path& file, const std::string& folderPath) {
    // No highlighter: the record sees the edits, never their scan.
    TScreen screen(nullptr, file, DeepLine);
    TRecordedArea record(screen.area, folderPath);
    // Begins the record: its base text is no growth.
    screen.area.ExecuteCommand(ecChar, "x");
    const double everySecond = RecordBytesPerKey(screen.area, record, KeysPerFlush);
    const double everyKey = RecordBytesPerKey(screen.area, record, 1);
    std::printf(
        "record growth per typed character at line 500,000, over %d characters: %.1f bytes with "
        "a flush every %d (target <= %.0f: %s), %.1f with a flush after each (%s)\n",
        GrowthKeys, everySecond, KeysPerFlush, BytesPerKeyTarget,
        Verdict(everySecond <= BytesPerKeyTarget), everyKey,
        Verdict(everyKey <= BytesPerKeyTarget));
}

// Typed characters, deletions and line breaks, 7, 2 and 1 in 10, each at a
// place drawn anywhere in the document; the same places on every run.
void EditAllOver(TEditArea& area) {
    std::mt19937 random(2026);
    for (int edit = 0; edit < RestoredEdits; ++edit) {
        const int line = static_cast<int>(random() % area.Lines().Count());
        const auto bytes = static_cast<unsigned>(area.Lines().GetLine(line).size());
        area.Buffer().MoveCaret({line, static_cast<int>(random() % (bytes + 1))}, false);
        const int kind = edit % 10;
        if (kind < 7)
            area.ExecuteCommand(ecChar, "x");
        else if (kind < 9)
            area.ExecuteCommand(ecDeleteLastChar);
        else
            area.ExecuteCommand(ecLineBreak);
    }
}

// The next start's offer of the one record in folderPath, restored into
// lines.
TRestoredDocument OfferAndRestore(const std::string& folderPath, TLineStore& lines) {
    TRecovery recovery(folderPath);
    StopOnFailure(recovery);
    const std::vector<std::string> names = recovery.IdleRecordNames();
    if (names.size() != 1 || !recovery.OwnFileOf(names[0])) {
        std::fprintf(stderr, "recovery_bench: %zu records offered, not one that holds text\n",
                     names.size());
        std::exit(1);
    }
    return recovery.Restore(names[0], lines);
}

bool SameText(const TLineStore& first, const TLineStore& second) {
    if (first.Count() != second.Count() || first.Encoding() != second.Encoding() ||
        first.CrLfLineEnds() != second.CrLfLineEnds())
        return false;
    for (int line = 0; line < first.Count(); ++line)
        if (first.GetLine(line) != second.GetLine(line)) return false;
    return true;
}

// A figure of a restore that brings back the wrong text would mean nothing.
void CheckRestored(TEditArea& edited, const std::string& folderPath) {
    TLineStore lines;
    const TRestoredDocument restored = OfferAndRestore(folderPath, lines);
    if (!SameText(lines, edited.Lines()) || restored.Caret != edited.Buffer().Caret() ||
        restored.OwnFile.Name != edited.Model().OwnFile()) {
        std::fprintf(stderr, "recovery_bench: the restored document differs from the edited one\n");
        std::exit(1);
    }
}

void BenchRestore(const std::filesystem::path& file, const std::string& folderPath) {
    // No highlighter, as above: 10,000 edits go faster without their scans.
    TScreen screen(nullptr, file, 0);
    std::uintmax_t recordBytes = 0;
    {
        TRecordedArea record(screen.area, folderPath);
        EditAllOver(screen.area);
        record.Written();
        recordBytes = record.FileBytes();
        // The record goes idle, for the offer to find, as at an ending.
        record.Recovery().Closed(screen.area.Buffer().Caret());
    }
    screen.area.OnEdited = nullptr;
    CheckRestored(screen.area, folderPath);
    const auto [restore, open] = MedianSecondsByTurns(
        [&] {
            TLineStore lines;
            OfferAndRestore(folderPath, lines);
        },
        [&] {
            TLineStore lines;
            lines.LoadFile(file.string());
        });
    std::printf(
        "after %d edits of the 64 MiB corpus (a record of %.1f MiB), the restored text equal to "
        "the edited: offer and restore %.3f s, open %.3f s, difference %+.3f s (target <= "
        "+%.1f s: %s)\n",
        RestoredEdits, recordBytes / 1048576.0, restore, open, restore - open,
        RestoreOverOpenTarget, Verdict(restore - open <= RestoreOverOpenTarget));
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchApplication application(argv);
    const std::filesystem::path folder = Folder(argc, argv);
    const TScratchFolder scratch;
    THTMLHighlighter highlighter(nullptr);
    std::printf(
        "medians of %d runs of %d typed characters, each with its scan and a 1920x1080 paint, "
        "the recorded run with its flush; of %d first edits\n",
        TimedRuns, KeysPerFlush, Runs);
    BenchKeystroke("line 500,000 of the 64 MiB corpus", folder / "corpus-lf.html", DeepLine,
                   &highlighter, scratch.Recovery("deep"));
    BenchKeystroke("end of the 16 MiB line", folder / "oneline-16m.html", 0, &highlighter,
                   scratch.Recovery("long"));
    BenchGrowth(folder / "corpus-lf.html", scratch.Recovery("growth"));
    BenchRestore(folder / "corpus-lf.html", scratch.Recovery("restore"));
    return 0;
}
