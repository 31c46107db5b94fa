/*
 * Drives an edit model through random editing steps, with each decision drawn from a stream of
 * choices. Start sets the options and the first text; each call of Step then picks one action,
 * carries it out and returns a short description of it. Keystroke commands go through Execute, and
 * direct changes to the buffer through Command, so both run inside an update of the model.
 * Searches and document changes also report to the optional callbacks OnSearched, OnReplacing and
 * OnStarted, whose place before or after the change matters to whoever compares states.
 */
#include "CommandSteps.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "KeyBindings.h"
#include "LinePlace.h"
#include "MatchCount.h"
#include "ReplaceAllJob.h"
#include "Replacement.h"
#include "SearchErrors.h"
#include "TextBetween.h"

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

// Pieces of regular expressions a user types into the find bar, and a few
// that are no expression at all or run away on a long line.
constexpr std::string_view RegexPieces[] = {
    "<", "\\w+", "[а-я]+", "\\s*", "\\n", "(\\w)", ">",  "^",      "$",      ".",
    "(", "*",    "a|b",    "\\d",  "\\b", "[^<]+", "td", "(?<=>)", "(a+)+$", "\\A",
};
// Group references, dollar signs, a line break and a character beyond ASCII. They are also used
// when the regex option is off, since that option is handed to TReplacement along with the text.
constexpr std::string_view ReplacementPieces[] = {"$1", "${0}x", "$$", "<$0>", "\r\n", "€"};
// What a user types into the go-to field, and a key that is no part of it.
constexpr std::string_view GoToKeys = "0123456789:+- \tx";

}  // namespace

void TFakeView::ScrollToLine(int topLine) {
    // The last window stays full: with 10 lines and 4 in the window, the top line is at most 6.
    // The inner max keeps the upper bound from going below 0 when the text is shorter than the
    // window, as clamp needs its bounds in order.
    fTop = std::clamp(topLine, 0, std::max(0, Lines->Count() - LinesInWindow()));
}

TCommandSteps::TCommandSteps(TEditModel& model, TFakeView& view, TChoices& choices,
                             std::string openPath)
    : fModel(model), fView(view), fChoices(choices), fOpenPath(std::move(openPath)) {
    fView.Lines = &fModel.Lines();
    // The function holds this, so the object must stay where it was built: a copied Execute would
    // still drive the first object.
    Execute = [this](TEditCommand command, std::string_view text) {
        Command([&] { fModel.Execute(command, text); });
    };
}

void TCommandSteps::Start() {
    TEditOptions& options = fModel.Buffer().Options;
    // One byte decides seven options and the encoding. A value of 5, for example, turns on
    // ScrollPastEol and AutoIndent only, and leaves the encoding alone.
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
            // A slice may start or end inside a tag or a character. Near the end of the sample
            // substr just returns fewer bytes than asked for.
            return std::string(RealHtml.substr(from, fChoices.Below(600)));
        }
        case 1:
            return fChoices.Bytes(300);
        default:
            return std::string(RealHtml);
    }
}

// Tells when the text has outgrown what a run should carry on with. Exactly 1000 lines or 65536
// bytes still pass, and line ends are not counted. The line count is tested first, so the loop
// never sums more than 1000 lines.
bool TCommandSteps::DocumentTooLarge() const {
    constexpr int MostLines = 1000;
    constexpr std::size_t MostBytes = 64 * 1024;
    const TLineStore& lines = fModel.Lines();
    if (lines.Count() > MostLines) return true;
    std::size_t bytes = 0;
    for (int i = 0; i < lines.Count(); ++i) bytes += lines.GetLine(i).size();
    return bytes > MostBytes;
}

// Draws a place that may lie past the last line or past the end of its line, so that commands meet
// such places too. The line comes first because the bound for the byte depends on its length.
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
    // Three of the fifteen cases are keystroke commands, so these come up about three times as
    // often as any other action. A byte of 47, for example, gives 47 % 15 = 2, a keystroke.
    switch (fChoices.Byte() % 15) {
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
            // The shape is drawn apart from the bytes, so a paste may combine a mode with text
            // that was never selected in that mode.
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
            // Both places are drawn before the kind of click is known, so a double click uses up
            // the choices for the anchor as well.
            const TBufferCoord anchor = AnyPlace();
            const TBufferCoord caret = AnyPlace();
            if (fChoices.Byte() & 1) {
                const TWordChars words = ClickWordChars(fModel.Highlighter());
                // The word is looked up at a clamped place, while the other mouse actions hand
                // their places to the buffer as drawn.
                Command(
                    [&] { fModel.Buffer().SelectWordAt(fModel.Buffer().Clamped(caret), words); });
                return "double clicked";
            }
            Command([&] { fModel.Buffer().Select(anchor, caret); });
            return "selected";
        }
        case 8: {
            const TEditCommand command = fChoices.Byte() & 1 ? ecUndo : ecRedo;
            // Runs of one to six let undo reach back over several earlier steps, and give redo
            // something to bring back.
            const int times = 1 + fChoices.Byte() % 6;
            for (int i = 0; i < times; ++i) Execute(command, {});
            return "undo or redo run";
        }
        case 9: {
            // Each mode gets about a third of the draws: column selection takes a third, and a
            // second byte, read only when the first did not choose it, splits the rest in halves.
            const TEditCommand command = fChoices.Byte() % 3 == 0   ? ecColumnSelect
                                         : fChoices.Byte() % 2 == 0 ? ecLineSelect
                                                                    : ecNormalSelect;
            Execute(command, {});
            return "selection mode";
        }
        case 10:
            return fChoices.Byte() & 1 ? New() : Open();
        case 11: {
            const int number = fChoices.Byte() % TBookmarks::Count;
            // The marker commands must be numbered in a row from ecSetMarker0, as number 3 is
            // turned into ecSetMarker0 + 3.
            Execute(static_cast<TEditCommand>(ecSetMarker0 + number), {});
            return "bookmark";
        }
        case 12:
            return Search(TSearchStep::Find);
        case 13:
            return Search(fChoices.Byte() & 1 ? TSearchStep::Replace : TSearchStep::ReplaceAll);
        default:
            return GoTo();
    }
}

// A run that never opened a document has no file at this path; remove then just returns false.
TCommandSteps::~TCommandSteps() { std::filesystem::remove(fOpenPath); }

std::string TCommandSteps::New() {
    // Called while the old document is still in the model, the last moment at which its state can
    // be read. OnStarted follows once the new one is in place, with an empty argument as there is
    // no file.
    if (OnReplacing) OnReplacing();
    fModel.ClearDocument();
    if (OnStarted) OnStarted({});
    return "new";
}

std::string TCommandSteps::Open() {
    if (OnReplacing) OnReplacing();
    // The text goes through a real file, so loading is exercised too. Each open overwrites the
    // same path.
    WriteFile(fOpenPath, StartingText());
    fModel.LoadDocument(fOpenPath);
    if (OnStarted) OnStarted(fOpenPath);
    return "open";
}

std::string TCommandSteps::PatternText() {
    switch (fChoices.Byte() % 4) {
        case 0:
        case 1: {
            // A piece of the text, as a user selects it to search for, now
            // and then over a line break.
            const TBufferCoord start = AnyPlace();
            // One time in four the piece ends on the next line. Otherwise it ends at least one
            // byte after its start: from byte 5, a draw of 3 gives 5 + 1 + 3 = 9.
            const TBufferCoord end =
                fChoices.Byte() % 4 == 0
                    ? TBufferCoord{start.Line + 1, fChoices.Below(6)}
                    : TBufferCoord{start.Line, start.Byte + 1 + fChoices.Below(12)};
            const TLineStore& lines = fModel.Lines();
            // The lines hold bytes in the document's encoding, while a pattern is given as UTF-8
            // like the typed pieces.
            return DecodeToUtf8(lines.Encoding(), TextBetween(lines, start, end));
        }
        case 2:
            return fChoices.Bytes(8);
        default: {
            std::string pattern;
            // One to three pieces are joined without regard to syntax, so the result may be no
            // valid expression, such as a lone opening bracket. Search expects that and reports it
            // as refused.
            for (int pieces = 1 + fChoices.Byte() % 3; pieces > 0; --pieces)
                pattern += RegexPieces[fChoices.Below(std::size(RegexPieces))];
            return pattern;
        }
    }
}

std::string TCommandSteps::ReplacementText() {
    if (fChoices.Byte() & 1) return fChoices.Bytes(6);
    return std::string(ReplacementPieces[fChoices.Below(std::size(ReplacementPieces))]);
}

// Fills in a TSearchStep as the search goes and hands it to OnSearched before the text or
// selection changes, so the listener can check the answer against the document that was searched.
std::string TCommandSteps::Search(TSearchStep::TKind kind) {
    TSearchStep step;
    step.Kind = kind;
    const std::uint8_t flags = fChoices.Byte();
    step.Options = {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    step.Pattern = PatternText();
    // Find next goes on from the selected match's end, Find previous back
    // from its start; Replace replaces the selection when it is a match.
    const TSelection& selection = fModel.Buffer().Selection();
    if (kind == TSearchStep::Find && (flags & 8)) step.Direction = TSearchDirection::Backward;
    step.From = kind == TSearchStep::Find && step.Direction == TSearchDirection::Forward
                    ? selection.End()
                    : selection.Begin();
    const std::string replacementText = kind == TSearchStep::Find ? "" : ReplacementText();
    // Optional, so that only the construction sits in the first try block while the pattern lives
    // on for the second.
    std::optional<TSearchPattern> pattern;
    try {
        pattern.emplace(step.Pattern, step.Options, fModel.Lines().Encoding());
    } catch (const ESearchPattern&) {
        step.Outcome = TSearchStep::Refused;
        if (OnSearched) OnSearched(step);
        return "search refused";
    }
    try {
        // In Answer the searches run ahead of the Command that changes the text, so a pattern that
        // hits its limit there leaves the document as it was.
        return Answer(step, *pattern, replacementText);
    } catch (const ESearchLimit&) {
        step.Outcome = TSearchStep::Stopped;
        if (OnSearched) OnSearched(step);
        return "search stopped";
    }
}

std::string TCommandSteps::Answer(TSearchStep& step, const TSearchPattern& pattern,
                                  const std::string& replacementText) {
    const TLineStore& lines = fModel.Lines();
    std::optional<TReplacement> replacement;
    if (step.Kind != TSearchStep::Find) {
        try {
            replacement.emplace(replacementText, step.Options.Regex, pattern.GroupCount(),
                                lines.Encoding());
        } catch (const ESearchPattern&) {
            // Nothing has been searched yet, so OnSearched is not called for this refusal.
            return "replacement refused";
        }
    }
    // Counted for every kind of step, so that the total and the number before From can be checked
    // beside the match itself.
    TMatchCount count(lines, pattern, step.From);
    count.Run();
    step.Total = count.Total();
    step.Before = count.Before();
    if (step.Kind == TSearchStep::ReplaceAll) {
        TReplaceAllJob job(lines, pattern, *replacement);
        job.Run();
        step.ReplacedCount = job.Count();
        // An empty list has no front or back. Otherwise Replaced covers all the spans: 1:2 to 1:5
        // and 4:0 to 4:3 give 1:2 to 4:3.
        if (job.Count() > 0)
            step.Replaced = TSearchMatch{job.Spans().front().Start, job.Spans().back().End};
        if (OnSearched) OnSearched(step);
        if (job.Count() == 0) return "replaced none";
        Command([&] { fModel.Buffer().ReplaceSpans(job.Spans()); });
        return "replaced all";
    }
    TFindJob find(lines, pattern, step.From, step.Direction);
    find.Run();
    step.Found = find.Result();
    if (OnSearched) OnSearched(step);
    if (!step.Found) return "found nothing";
    const TSearchMatch found = *step.Found;
    if (step.Kind == TSearchStep::Find) {
        // The match becomes the selection, from which a later search step takes its start: a
        // forward Find goes on from its end, and a Replace from its beginning, so it can meet this
        // same match.
        Command([&] { fModel.Buffer().Select(found.Start, found.End); });
        return "found";
    }
    // The replacement reads the match's groups from a walk that found it.
    TMatchWalk walk(lines, pattern, found.Start);
    // The walk must agree with the find job, or the groups would come from another match. Search
    // does not catch this exception, so a disagreement is not mistaken for a stopped search.
    if (!walk.Next() || walk.Match() != found)
        throw std::logic_error("a walk from a match's start found another match");
    // Built before the edit, since the walk reads lines that ReplaceText is about to change.
    const std::string bytes = replacement->For(walk);
    Command([&] { fModel.Buffer().ReplaceText(found.Start, found.End, bytes); });
    return "replaced";
}

std::string TCommandSteps::GoTo() {
    std::string text;
    // Up to seven keys, and with none the parser gets an empty text. Most strings are random, so
    // many name no place.
    for (int keys = fChoices.Byte() % 8; keys > 0; --keys)
        text += GoToKeys[fChoices.Below(static_cast<int>(GoToKeys.size()))];
    const std::optional<TLinePlace> place = ParseLinePlace(text);
    if (!place) return "go to nowhere";
    // The typed place may lie outside the document, so NearestPlace turns it into one the caret
    // can take.
    Command([&] { fModel.Buffer().MoveCaret(fModel.Buffer().NearestPlace(*place), false); });
    return "went to " + text;
}
