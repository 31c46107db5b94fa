#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "HTMLHighlighter.h"

// The HTML highlighter behind a highlighter of its own class, for tests that
// watch some of the calls a walk makes: each call goes on to the HTML one,
// and a test overrides those it watches.
class TForwardingHighlighter : public TCustomHighlighter {
  public:
    TForwardingHighlighter() : TCustomHighlighter(nullptr) {}

    THighlighterAttributes* DefaultAttribute(int category) const override {
        return fHTML.DefaultAttribute(category);
    }
    bool AtLineEnd() const override { return fHTML.AtLineEnd(); }
    TRange CurrentRange() const override { return fHTML.CurrentRange(); }
    std::string TokenText() const override { return fHTML.TokenText(); }
    std::string_view TokenSpan() const override { return fHTML.TokenSpan(); }
    THighlighterAttributes* TokenAttribute() const override { return fHTML.TokenAttribute(); }
    int TokenKind() const override { return fHTML.TokenKind(); }
    int TokenStart() const override { return fHTML.TokenStart(); }
    std::optional<TTokenState> TokenState() const override { return fHTML.TokenState(); }
    void NextToken() override { fHTML.NextToken(); }
    void SkipToLineEnd() override { fHTML.SkipToLineEnd(); }
    void SkipTokensBefore(int byte) override { fHTML.SkipTokensBefore(byte); }
    void StartLine(const char* lineText, int lineIndex) override {
        fHTML.StartLine(lineText, lineIndex);
    }
    void ResumeLine(const char* lineText, int lineIndex, const TTokenState& state) override {
        fHTML.ResumeLine(lineText, lineIndex, state);
    }
    void ApplyRange(TRange range) override { fHTML.ApplyRange(range); }
    void ClearRange() override { fHTML.ClearRange(); }

  protected:
    THTMLHighlighter fHTML{nullptr};
};
