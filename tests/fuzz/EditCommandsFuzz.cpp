// Drives one document through any sequence of the editing commands and stops
// at the first broken invariant: after every step the range slots equal a
// scan from the top, and the caret, the anchor and the bookmarks stand on
// character starts of lines that exist; every step of the find bar finds and
// counts what a naive search of the whole text finds, and Replace all then
// undo gives the exact bytes back; at the end undoing everything gives the
// starting text, each redo the text before its undo, and saving then loading
// gives the same lines.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandSteps.h"
#include "DocumentInvariants.h"
#include "EditModel.h"
#include "Errors.h"
#include "FuzzChoices.h"
#include "HTMLHighlighter.h"
#include "NaiveSearch.h"
#include "ScratchFile.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

std::vector<std::string> LinesOf(const TLineStore& store) {
    std::vector<std::string> lines;
    for (int i = 0; i < store.Count(); ++i) lines.emplace_back(store.GetLine(i));
    return lines;
}

// Steps run in all sessions of the process, told when it ends.
std::uint64_t StepsRun = 0;

void TellStepsRun() {
    std::fprintf(stderr, "steps run: %llu\n", static_cast<unsigned long long>(StepsRun));
}

class TSession {
  public:
    TSession(const std::uint8_t* data, std::size_t size) : fChoices(data, size) {
        fModel.SetHighlighter(&fHighlighter);
        fSteps.Execute = [this](TEditCommand command, std::string_view text) {
            Execute(command, text);
        };
        fSteps.OnStarted = [this](const std::string&) {
            fBeforeUndo.clear();
            Started();
        };
        fSteps.OnSearched = [this](const TSearchStep& step) { CheckSearch(step); };
        fSteps.Start();
        Started();
    }
    ~TSession() { fModel.SetHighlighter(nullptr); }

    void Run() {
        for (int step = 0; step < 200 && !fChoices.Done() && !fSteps.DocumentTooLarge(); ++step) {
            const std::string what = fSteps.Step();
            ++StepsRun;
            Trace(what);
            // A new change forgets what could be redone.
            if (!fModel.Buffer().UndoHistory().CanRedo()) fBeforeUndo.clear();
            if (const std::string broken = BrokenInvariant(fModel); !broken.empty())
                Fail("after step " + std::to_string(step) + " (" + what + "): " + broken);
            CheckLineBytes(what);
            CheckReplaceAllUndone();
        }
        CheckHistory();
        CheckSaveAndLoad();
    }

  private:
    // With VELMORA_FUZZ_TRACE set, a session shows each step and the lines
    // it leaves, to follow a failing input by eye.
    void Trace(const std::string& what) {
        static const bool tracing = std::getenv("VELMORA_FUZZ_TRACE") != nullptr;
        if (!tracing) return;
        const TSelection& selection = fModel.Buffer().Selection();
        std::fprintf(stderr, "%s; caret %d:%d, anchor %d:%d\n", what.c_str(),
                     selection.Caret().Line, selection.Caret().Byte, selection.Anchor().Line,
                     selection.Anchor().Byte);
        for (const std::string& line : LinesOf(fModel.Lines()))
            std::fprintf(stderr, "  |%s|\n", line.c_str());
    }

    // A document starts afresh: what undoing everything must come back to.
    void Started() { fStartLines = LinesOf(fModel.Lines()); }

    // Every redo must bring back the text its undo took away.
    void Execute(TEditCommand command, std::string_view text = {}) {
        const TUndoStack& history = fModel.Buffer().UndoHistory();
        if (command == ecUndo && history.CanUndo()) fBeforeUndo.push_back(LinesOf(fModel.Lines()));
        const bool redoing = command == ecRedo && history.CanRedo();
        fModel.BeginUpdate();
        fModel.Execute(command, text);
        fModel.EndUpdate();
        if (!redoing) return;
        if (fBeforeUndo.empty() || LinesOf(fModel.Lines()) != fBeforeUndo.back())
            Fail("a redo did not give the text before its undo");
        fBeforeUndo.pop_back();
    }

    // A line end inside a line would split it in two when saved.
    void CheckLineBytes(const std::string& what) {
        const TLineStore& lines = fModel.Lines();
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string_view line = lines.GetLine(i);
            if (std::memchr(line.data(), '\n', line.size()) ||
                std::memchr(line.data(), '\r', line.size()))
                Fail("after " + what + ": line " + std::to_string(i) + " holds a line end");
        }
    }

    // The core's answer to a step of the find bar, against a naive search of
    // the whole text.
    void CheckSearch(const TSearchStep& step) {
        const TNaiveSearch naive(step.Pattern, step.Options);
        if (step.Outcome == TSearchStep::Refused) {
            // PCRE2 compiles a pattern into 64 KiB at most, which a plain
            // pattern of some thousands of characters, folded, may pass.
            constexpr std::size_t SureToCompile = 8192;
            if (!naive.Refused() && IsUtf8(step.Pattern) && step.Pattern.size() < SureToCompile)
                FailSearch(step, "a pattern PCRE2 takes was refused");
            return;
        }
        if (naive.Refused()) FailSearch(step, "a pattern PCRE2 refuses was taken");
        if (step.Outcome == TSearchStep::Stopped) return;
        try {
            CheckAnswer(step, naive);
        } catch (const ENaiveUnsure&) {
            // The text holds characters the naive search's tables do not know.
        }
        if (step.Replaced) fBeforeReplaceAll = LinesOf(fModel.Lines());
    }

    void CheckAnswer(const TSearchStep& step, const TNaiveSearch& naive) {
        const TJoinedText joined(fModel.Lines());
        const std::vector<TSearchMatch> all = NaiveMatches(joined, naive);
        const auto before = std::count_if(all.begin(), all.end(), [&](const TSearchMatch& match) {
            return match.Start < step.From;
        });
        if (step.Total != static_cast<int>(all.size()) || step.Before != before)
            FailSearch(step, "the count differs from a naive count");
        if (step.Kind != TSearchStep::ReplaceAll) {
            if (step.Found != NaiveFind(joined, naive, all, step.From, step.Direction).Found)
                FailSearch(step, "find found other than a naive search finds");
            return;
        }
        if (step.ReplacedCount != static_cast<int>(all.size()))
            FailSearch(step, "Replace all replaces other than a naive count");
        if (!all.empty() && step.Replaced != TSearchMatch{all.front().Start, all.back().End})
            FailSearch(step, "Replace all's spans do not run from the first match to the last");
    }

    // Says what the step searched for: the first bytes of its pattern in
    // hexadecimal, and its options.
    [[noreturn]] static void FailSearch(const TSearchStep& step, const std::string& what) {
        std::string pattern;
        for (const unsigned char byte : step.Pattern.substr(0, 64)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", byte);
            pattern += hex;
        }
        Fail(what + "; pattern" + pattern + ", options " + std::to_string(step.Options.MatchCase) +
             std::to_string(step.Options.WholeWords) + std::to_string(step.Options.Regex));
    }

    // Replace all is one step: its undo gives the exact bytes back, and the
    // redo, which Execute checks, the replaced text.
    void CheckReplaceAllUndone() {
        if (!fBeforeReplaceAll) return;
        Execute(ecUndo);
        if (LinesOf(fModel.Lines()) != *fBeforeReplaceAll)
            Fail("undoing Replace all did not give the bytes back");
        Execute(ecRedo);
        fBeforeReplaceAll.reset();
    }

    void CheckHistory() {
        const TUndoStack& history = fModel.Buffer().UndoHistory();
        const std::vector<std::string> finalLines = LinesOf(fModel.Lines());
        const std::size_t redoLevels = fBeforeUndo.size();
        while (history.CanUndo()) {
            Execute(ecUndo);
            if (const std::string broken = BrokenInvariant(fModel); !broken.empty())
                Fail("after an undo: " + broken);
        }
        if (LinesOf(fModel.Lines()) != fStartLines) Fail("undoing everything missed the start");
        while (fBeforeUndo.size() > redoLevels) Execute(ecRedo);
        if (LinesOf(fModel.Lines()) != finalLines) Fail("redoing everything missed the end");
    }

    void CheckSaveAndLoad() {
        const std::string path = ScratchPath("save");
        fModel.Lines().SaveFile(path);
        TLineStore loaded;
        loaded.LoadFile(path);
        std::filesystem::remove(path);
        if (AsSaved(loaded) != AsSaved(fModel.Lines())) Fail("save then load changed the lines");
    }

    // The lines as the file holds them. Bytes of a byte-order mark typed at
    // the start of the text are the file's mark when it is read back: the
    // same bytes, kept aside.
    static std::vector<std::string> AsSaved(const TLineStore& store) {
        std::vector<std::string> lines = LinesOf(store);
        if (store.ByteOrderMark()) {
            if (lines.empty()) lines.emplace_back();
            lines.front().insert(0, "\xEF\xBB\xBF");
        }
        return lines;
    }

    TChoices fChoices;
    // Built once: its tables take longer to build than a short session runs.
    inline static THTMLHighlighter fHighlighter{nullptr};
    TFakeView fView;
    TEditModel fModel{fView};
    TCommandSteps fSteps{fModel, fView, fChoices};
    std::vector<std::string> fStartLines;
    // The text before each undo that can be redone, the newest last.
    std::vector<std::vector<std::string>> fBeforeUndo;
    // The text a Replace all of this step replaced.
    std::optional<std::vector<std::string>> fBeforeReplaceAll;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int told = std::atexit(TellStepsRun);
    (void)told;
    TSession session(data, size);
    session.Run();
    return 0;
}
