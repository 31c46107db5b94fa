// Drives one document through any sequence of the editing commands and stops
// at the first broken invariant: after every step the range slots equal a
// scan from the top, and the caret, the anchor and the bookmarks stand on
// character starts of lines that exist; at the end undoing everything gives
// the starting text, each redo the text before its undo, and saving then
// loading gives the same lines.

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

#include "DocumentInvariants.h"
#include "EditModel.h"
#include "Errors.h"
#include "FuzzChoices.h"
#include "HTMLHighlighter.h"
#include "KeyBindings.h"
#include "ScratchFile.h"

namespace {

// Real HTML of the kinds the lexer tells apart, to slice starting documents
// from, with Cyrillic, tabs and stray bytes among it.
constexpr std::string_view RealHtml =
    "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n\t<meta charset=\"utf-8\">\n"
    "\t<title>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 &amp; "
    "\xD0\xBC\xD0\xB8\xD1\x80</title>\n"
    "<style>p { color: red; }</style>\n</head>\n<body class='main' id=top>\n"
    "<!-- a comment\n   over lines -->\n<p>Text&nbsp;with &lt;entities&gt; &unknown; "
    "&#169; and a stray &</p>\n<% Response.Write(\"asp\") %>\n"
    "<table border=1><tr><td>\xD0\xB6\xD0\xB6</td><td\n  align=\"right\">x</td></tr></table>\n"
    "<a href=\"http://example.org/?a=1&b=2\">link</a><br/>\n"
    "<script>if (a < b && c > d) { x = '<!--'; }</script>\n"
    "<unknowntag attr=value>\t\ttabbed\xDE\x58\xA4 e\xCC\x81</unknowntag>\n</body>\n</html>\n";

// A window of a fixed height and a clipboard of its own.
class TFakeView : public TEditView {
  public:
    int TopLine() const override { return fTop; }
    int LinesInWindow() const override { return 8; }
    void ScrollToLine(int topLine) override {
        fTop = std::clamp(topLine, 0, std::max(0, Lines->Count() - LinesInWindow()));
    }
    void CopyToClipboard(TClipboardText text) override {
        Clipboard = std::make_shared<const TClipboardText>(std::move(text));
    }
    std::shared_ptr<const TClipboardText> ClipboardText() const override { return Clipboard; }

    const TLineStore* Lines = nullptr;
    std::shared_ptr<const TClipboardText> Clipboard;

  private:
    int fTop = 0;
};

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
        fView.Lines = &fModel.Lines();
        fModel.SetHighlighter(&fHighlighter);
        TEditOptions& options = fModel.Buffer().Options;
        const std::uint8_t flags = fChoices.Byte();
        options.ScrollPastEol = flags & 1;
        options.TrimTrailingSpaces = flags & 2;
        options.AutoIndent = flags & 4;
        options.GroupUndo = flags & 8;
        options.SmartTabs = flags & 16;
        options.TabsToSpaces = flags & 32;
        options.SmartTabDelete = flags & 64;
        // A single-byte document reads every byte as a character of its own:
        // the commands must keep the invariants by that rule too. Windows-1251
        // has a byte that stands for no character.
        if (flags & 128) fModel.Lines().SetEncoding(TTextEncoding::Windows1251);
        fModel.Lines().SetText(StartingText());
        Started();
    }
    ~TSession() { fModel.SetHighlighter(nullptr); }

    void Run() {
        for (int step = 0; step < 200 && !fChoices.Done() && !GrownTooLarge(); ++step) {
            const std::string what = Step();
            ++StepsRun;
            Trace(what);
            // A new change forgets what could be redone.
            if (!fModel.Buffer().UndoHistory().CanRedo()) fBeforeUndo.clear();
            if (const std::string broken = BrokenInvariant(fModel); !broken.empty())
                Fail("after step " + std::to_string(step) + " (" + what + "): " + broken);
            CheckLineBytes(what);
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

    std::string StartingText() {
        switch (fChoices.Byte() % 3) {
            case 0: {
                const int from = fChoices.Below(static_cast<int>(RealHtml.size()));
                return std::string(RealHtml.substr(from, fChoices.Below(600)));
            }
            case 1:
                return fChoices.Bytes(300);
            default:
                return std::string(RealHtml);
        }
    }

    // A document starts afresh: what undoing everything must come back to.
    void Started() { fStartLines = LinesOf(fModel.Lines()); }

    TBufferCoord AnyPlace() {
        const int line = fChoices.Below(fModel.Buffer().LineCount() + 2);
        return {line, fChoices.Below(static_cast<int>(fModel.Lines().GetLine(line).size()) + 20)};
    }

    template <class Body>
    void Command(Body&& body) {
        fModel.BeginUpdate();
        body();
        fModel.EndUpdate();
    }

    // Every redo must bring back the text its undo took away.
    void Execute(TEditCommand command, std::string_view text = {}) {
        const TUndoStack& history = fModel.Buffer().UndoHistory();
        if (command == ecUndo && history.CanUndo()) fBeforeUndo.push_back(LinesOf(fModel.Lines()));
        const bool redoing = command == ecRedo && history.CanRedo();
        Command([&] { fModel.Execute(command, text); });
        if (!redoing) return;
        if (fBeforeUndo.empty() || LinesOf(fModel.Lines()) != fBeforeUndo.back())
            Fail("a redo did not give the text before its undo");
        fBeforeUndo.pop_back();
    }

    std::string Step() {
        const auto keystrokes = EditAreaKeystrokes();
        switch (fChoices.Byte() % 12) {
            case 0:
            case 1:
            case 2: {
                const TEditCommand command = keystrokes[fChoices.Below(keystrokes.size())].Command;
                Execute(command);
                return "command " + std::to_string(command);
            }
            case 3: {
                const std::string text = fChoices.Bytes(8);
                Execute(ecChar, text);
                return "typed " + std::to_string(text.size()) + " bytes";
            }
            case 4: {
                const auto shape = static_cast<TSelectionMode>(fChoices.Byte() % 3);
                fView.Clipboard = std::make_shared<const TClipboardText>(
                    TClipboardText{fChoices.Bytes(40), shape});
                Execute(ecPaste);
                return "pasted in mode " + std::to_string(shape);
            }
            case 5: {
                const TBufferCoord at = AnyPlace();
                const bool copy = fChoices.Byte() & 1;
                Command([&] { fModel.Buffer().DropSelection(at, copy); });
                return "dropped at " + std::to_string(at.Line) + ":" + std::to_string(at.Byte);
            }
            case 6: {
                const TBufferCoord at = AnyPlace();
                const bool extend = fChoices.Byte() & 1;
                Command([&] { fModel.Buffer().MoveCaret(at, extend); });
                return "clicked";
            }
            case 7: {
                const TBufferCoord anchor = AnyPlace();
                const TBufferCoord caret = AnyPlace();
                if (fChoices.Byte() & 1) {
                    const TWordChars words = ClickWordChars(fModel.Highlighter());
                    Command([&] {
                        fModel.Buffer().SelectWordAt(fModel.Buffer().Clamped(caret), words);
                    });
                    return "double clicked";
                }
                Command([&] { fModel.Buffer().Select(anchor, caret); });
                return "selected";
            }
            case 8: {
                const TEditCommand command = fChoices.Byte() & 1 ? ecUndo : ecRedo;
                const int times = 1 + fChoices.Byte() % 6;
                for (int i = 0; i < times; ++i) Execute(command);
                return "undo or redo run";
            }
            case 9: {
                const TEditCommand command = fChoices.Byte() % 3 == 0   ? ecColumnSelect
                                             : fChoices.Byte() % 2 == 0 ? ecLineSelect
                                                                        : ecNormalSelect;
                Execute(command);
                return "selection mode";
            }
            case 10:
                return fChoices.Byte() & 1 ? New() : Open();
            default: {
                const int number = fChoices.Byte() % TBookmarks::Count;
                Execute(static_cast<TEditCommand>(ecSetMarker0 + number));
                return "bookmark";
            }
        }
    }

    std::string New() {
        fModel.ClearDocument();
        fBeforeUndo.clear();
        Started();
        return "new";
    }

    std::string Open() {
        const std::string path = ScratchPath("open");
        WriteFile(path, StartingText());
        fModel.LoadDocument(path);
        std::filesystem::remove(path);
        fBeforeUndo.clear();
        Started();
        return "open";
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

    // Pasting a copy of everything doubles the document: past some
    // thousands of lines or bytes, the checks after each step and the undo
    // of every step would cost seconds.
    bool GrownTooLarge() const {
        constexpr int MostLines = 1000;
        constexpr std::size_t MostBytes = 64 * 1024;
        const TLineStore& lines = fModel.Lines();
        if (lines.Count() > MostLines) return true;
        std::size_t bytes = 0;
        for (int i = 0; i < lines.Count(); ++i) bytes += lines.GetLine(i).size();
        return bytes > MostBytes;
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
        if (LinesOf(loaded) != LinesOf(fModel.Lines())) Fail("save then load changed the lines");
    }

    TChoices fChoices;
    // Built once: its tables take longer to build than a short session runs.
    inline static THTMLHighlighter fHighlighter{nullptr};
    TFakeView fView;
    TEditModel fModel{fView};
    std::vector<std::string> fStartLines;
    // The text before each undo that can be redone, the newest last.
    std::vector<std::vector<std::string>> fBeforeUndo;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int told = std::atexit(TellStepsRun);
    (void)told;
    TSession session(data, size);
    session.Run();
    return 0;
}
