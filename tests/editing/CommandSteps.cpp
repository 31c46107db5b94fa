#include "CommandSteps.h"

#include <algorithm>
#include <filesystem>

#include "KeyBindings.h"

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

}  // namespace

void TFakeView::ScrollToLine(int topLine) {
    fTop = std::clamp(topLine, 0, std::max(0, Lines->Count() - LinesInWindow()));
}

TCommandSteps::TCommandSteps(TEditModel& model, TFakeView& view, TChoices& choices,
                             std::string openPath)
    : fModel(model), fView(view), fChoices(choices), fOpenPath(std::move(openPath)) {
    fView.Lines = &fModel.Lines();
    Execute = [this](TEditCommand command, std::string_view text) {
        Command([&] { fModel.Execute(command, text); });
    };
}

void TCommandSteps::Start() {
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
    // the commands must keep their rules by that reading too. Windows-1251
    // has a byte that stands for no character.
    if (flags & 128) fModel.Lines().SetEncoding(TTextEncoding::Windows1251);
    fModel.Lines().SetText(StartingText());
}

std::string TCommandSteps::StartingText() {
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

bool TCommandSteps::DocumentTooLarge() const {
    constexpr int MostLines = 1000;
    constexpr std::size_t MostBytes = 64 * 1024;
    const TLineStore& lines = fModel.Lines();
    if (lines.Count() > MostLines) return true;
    std::size_t bytes = 0;
    for (int i = 0; i < lines.Count(); ++i) bytes += lines.GetLine(i).size();
    return bytes > MostBytes;
}

TBufferCoord TCommandSteps::AnyPlace() {
    const int line = fChoices.Below(fModel.Buffer().LineCount() + 2);
    return {line, fChoices.Below(static_cast<int>(fModel.Lines().GetLine(line).size()) + 20)};
}

template <class Body>
void TCommandSteps::Command(Body&& body) {
    fModel.BeginUpdate();
    body();
    fModel.EndUpdate();
}

std::string TCommandSteps::Step() {
    const auto keystrokes = EditAreaKeystrokes();
    switch (fChoices.Byte() % 12) {
        case 0:
        case 1:
        case 2: {
            const TEditCommand command = keystrokes[fChoices.Below(keystrokes.size())].Command;
            Execute(command, {});
            return "command " + std::to_string(command);
        }
        case 3: {
            const std::string text = fChoices.Bytes(8);
            Execute(ecChar, text);
            return "typed " + std::to_string(text.size()) + " bytes";
        }
        case 4: {
            const auto shape = static_cast<TSelectionMode>(fChoices.Byte() % 3);
            fView.Clipboard =
                std::make_shared<const TClipboardText>(TClipboardText{fChoices.Bytes(40), shape});
            Execute(ecPaste, {});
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
                Command(
                    [&] { fModel.Buffer().SelectWordAt(fModel.Buffer().Clamped(caret), words); });
                return "double clicked";
            }
            Command([&] { fModel.Buffer().Select(anchor, caret); });
            return "selected";
        }
        case 8: {
            const TEditCommand command = fChoices.Byte() & 1 ? ecUndo : ecRedo;
            const int times = 1 + fChoices.Byte() % 6;
            for (int i = 0; i < times; ++i) Execute(command, {});
            return "undo or redo run";
        }
        case 9: {
            const TEditCommand command = fChoices.Byte() % 3 == 0   ? ecColumnSelect
                                         : fChoices.Byte() % 2 == 0 ? ecLineSelect
                                                                    : ecNormalSelect;
            Execute(command, {});
            return "selection mode";
        }
        case 10:
            return fChoices.Byte() & 1 ? New() : Open();
        default: {
            const int number = fChoices.Byte() % TBookmarks::Count;
            Execute(static_cast<TEditCommand>(ecSetMarker0 + number), {});
            return "bookmark";
        }
    }
}

TCommandSteps::~TCommandSteps() { std::filesystem::remove(fOpenPath); }

std::string TCommandSteps::New() {
    if (OnReplacing) OnReplacing();
    fModel.ClearDocument();
    if (OnStarted) OnStarted({});
    return "new";
}

std::string TCommandSteps::Open() {
    if (OnReplacing) OnReplacing();
    WriteFile(fOpenPath, StartingText());
    fModel.LoadDocument(fOpenPath);
    if (OnStarted) OnStarted(fOpenPath);
    return "open";
}
