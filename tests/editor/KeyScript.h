#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "BufferCoord.h"
#include "CoordPrinter.h"
#include "EditArea.h"
#include "Highlighter.h"

std::vector<std::string> LinesOf(const TLineStore& store);

// The anchor and the caret of a selection; one place for a bare caret.
struct TSel {
    TSel(TBufferCoord caretOnly) : Anchor(caretOnly), Caret(caretOnly) {}
    TSel(TBufferCoord anchor, TBufferCoord caret) : Anchor(anchor), Caret(caret) {}
    TBufferCoord Anchor;
    TBufferCoord Caret;
};

// A highlighter that makes each line one token without an attribute and keeps
// the base class's identifier characters: every byte from "!" up.
class TWholeLineHighlighter final : public TCustomHighlighter {
  public:
    TWholeLineHighlighter() : TCustomHighlighter(nullptr) {}
    THighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
    bool AtLineEnd() const override { return fDone; }
    std::string TokenText() const override { return std::string(fLine); }
    std::string_view TokenSpan() const override { return fLine; }
    THighlighterAttributes* TokenAttribute() const override { return nullptr; }
    int TokenKind() const override { return 0; }
    int TokenStart() const override { return 0; }
    void NextToken() override { fDone = true; }
    void StartLine(const char* lineText, int) override {
        fLine = lineText;
        fDone = fLine.empty();
    }

  private:
    std::string_view fLine;
    bool fDone = true;
};

// An editing area, never shown, driven by real key events.
//
// A script is a list of steps separated by spaces, each as PressKey takes it.
class TKeyArea {
  public:
    explicit TKeyArea(const std::vector<std::string>& lines);

    static std::vector<std::string> Steps(std::string_view script);
    void Press(std::string_view script);
    void Step(const std::string& step);
    void Select(const TSel& selection);
    TSel Selection();

    TEditArea area;
};

// A point in the left part of place's cell: on the character at place, and
// nearest to the caret place just before it.
QPoint Cell(TEditArea& area, TBufferCoord place);
// Presses on a selected character, drags to another place and lets go with
// the modifiers atDrop.
void Drag(TEditArea& area, TBufferCoord from, TBufferCoord to, Qt::KeyboardModifiers atDrop);

// One sequence of keys on a document, what it leaves, and how many undo
// steps take its text changes back.
struct TKeyCase {
    const char* name;
    std::vector<std::string> lines;
    TSel start;
    const char* keys;
    std::vector<std::string> after;
    TSel end;
    int undoSteps = 0;
    TSelectionMode mode = smNormal;
    // With the HTML highlighter attached.
    bool html = false;
    // Put on the clipboard as another program's text before the keys.
    const char* clipboard = nullptr;
};

// Runs each case on a fresh area and checks the bytes, the caret, the
// selection and its mode after the keys. Then undoes undoSteps times with
// Ctrl+Z and Alt+Backspace by turns, which must take every change back to the
// original bytes and to the selection in force just before the first key that
// changed text, and redoes as often with Ctrl+Shift+Z and Alt+Shift+Backspace,
// which must bring back the bytes and the selection just after the last key
// that changed text. A case that changes no text leaves no undo step.
void RunKeyCases(const std::vector<TKeyCase>& cases);
