#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "EditModel.h"
#include "FindJob.h"
#include "FuzzChoices.h"
#include "ScratchFile.h"
#include "SearchMatch.h"
#include "SearchOptions.h"
#include "SearchPattern.h"

// A window of a fixed height and a clipboard of its own.
class TFakeView : public TEditView {
  public:
    int TopLine() const override { return fTop; }
    int LinesInWindow() const override { return 8; }
    void ScrollToLine(int topLine) override;
    void CopyToClipboard(TClipboardText text) override {
        Clipboard = std::make_shared<const TClipboardText>(std::move(text));
    }
    std::shared_ptr<const TClipboardText> ClipboardText() const override { return Clipboard; }

    const TLineStore* Lines = nullptr;
    std::shared_ptr<const TClipboardText> Clipboard;

  private:
    int fTop = 0;
};

// A step of the find bar: what it searched for and what the search core
// answered, told before a replacement changes the text, so that whoever
// checks the steps can hold the answer to a search of its own.
struct TSearchStep {
    enum TKind { Find, Replace, ReplaceAll };
    // Refused: the pattern is no regular expression; Stopped: its matching
    // met the limits set on every match.
    enum TOutcome { Answered, Refused, Stopped };

    TKind Kind = Find;
    std::string Pattern;
    TSearchOptions Options;
    // Find and Replace look for the match nearest From that way; the count
    // tells how many matches start before From.
    TBufferCoord From;
    TSearchDirection Direction = TSearchDirection::Forward;
    TOutcome Outcome = Answered;
    std::optional<TSearchMatch> Found;
    int Total = 0;
    int Before = 0;
    // Replace all: how many matches its one step replaces, and the text its
    // spans cover, from the first match's start to the last one's end.
    int ReplacedCount = 0;
    std::optional<TSearchMatch> Replaced;
};

// One document driven through any sequence of the editing commands, each
// step read from a source of choices: keystrokes, typing, pastes, drops,
// clicks, selections, runs of undo and redo, New and Open, and the find
// bar's Find next and previous, Replace, Replace all and Go to line. Shared
// by the command-sequence fuzzer and the crash harness of recovery.
class TCommandSteps {
  public:
    // Open reads the document from openPath, which it writes first; the file
    // stays until the steps end, as a user's file stays while it is open.
    TCommandSteps(TEditModel& model, TFakeView& view, TChoices& choices,
                  std::string openPath = ScratchPath("open"));
    ~TCommandSteps();
    TCommandSteps(const TCommandSteps&) = delete;
    TCommandSteps& operator=(const TCommandSteps&) = delete;

    // Sets the editing options and the starting text from the first choices.
    void Start();
    // Takes one step and says what it was.
    std::string Step();
    // Pasting a copy of everything doubles the document: past some thousands
    // of lines or bytes, whoever checks every step would take seconds.
    bool DocumentTooLarge() const;

    // Runs a command of the model; the fuzzer checks around it.
    std::function<void(TEditCommand, std::string_view)> Execute;
    // New or Open is about to replace the document.
    std::function<void()> OnReplacing;
    // The document started afresh, by New or by Open of the named file.
    std::function<void(const std::string& fileName)> OnStarted;
    // A step of the find bar searched, and is about to select or replace
    // what it found.
    std::function<void(const TSearchStep&)> OnSearched;

  private:
    std::string StartingText();
    TBufferCoord AnyPlace();
    template <class Body>
    void Command(Body&& body);
    std::string New();
    std::string Open();
    std::string Search(TSearchStep::TKind kind);
    // Runs the search of a step whose pattern the core took, tells it and
    // selects or replaces what it found. Throws ESearchLimit.
    std::string Answer(TSearchStep& step, const TSearchPattern& pattern,
                       const std::string& replacementText);
    std::string PatternText();
    std::string ReplacementText();
    std::string GoTo();

    TEditModel& fModel;
    TFakeView& fView;
    TChoices& fChoices;
    std::string fOpenPath;
};
