#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "EditModel.h"
#include "FuzzChoices.h"
#include "ScratchFile.h"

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

// One document driven through any sequence of the editing commands, each
// step read from a source of choices: keystrokes, typing, pastes, drops,
// clicks, selections, runs of undo and redo, New and Open. Shared by the
// command-sequence fuzzer and the crash harness of recovery.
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

  private:
    std::string StartingText();
    TBufferCoord AnyPlace();
    template <class Body>
    void Command(Body&& body);
    std::string New();
    std::string Open();

    TEditModel& fModel;
    TFakeView& fView;
    TChoices& fChoices;
    std::string fOpenPath;
};
