#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "HTMLScanner.h"
#include "HTMLTokenKind.h"
#include "Highlighter.h"
#include "HighlighterList.h"

inline constexpr THighlighterClass HTMLHighlighterClass{"THTMLHighlighter"};

// Fills TagCharValues and registers THTMLHighlighter, once however often it is
// called; every highlighter's constructor calls it, so it has run before the
// first highlighter reads the table.
void StartHTMLHighlighterModule();

// The highlighter that colours HTML: tags, known and unknown tag names,
// attributes and values, comments, ASP blocks, character entities and text.
//
// Tokens are scanned a batch at a time ahead of the one the caller reads, so
// that reading the next token is a step through an array; skipping to the
// line's end or past a byte does not stop at each token.
class THTMLHighlighter final : public TCustomHighlighter {
  public:
    explicit THTMLHighlighter(TComponent* owner);

    std::string ClassName() const override { return std::string(HTMLHighlighterClass.ClassName); }

    THighlighterAttributes* DefaultAttribute(int category) const override;
    TCharSet IdentifierChars() const override;
    std::string LanguageName() const override { return "HTML document"; }
    bool AtLineEnd() const override { return fToken->Kind == EndOfLineToken; }
    TRange CurrentRange() const override { return fToken->RangeAfter; }
    std::string TokenText() const override { return std::string(TokenSpan()); }
    std::string_view TokenSpan() const override {
        return {fLineText + fToken->Start, static_cast<std::size_t>(fToken->End - fToken->Start)};
    }
    THighlighterAttributes* TokenAttribute() const override {
        return fKindAttributes[fToken->Kind];
    }
    int TokenKind() const override { return fToken->Kind; }
    int TokenStart() const override { return fToken->Start; }
    void NextToken() override {
        if (++fToken == fScannedEnd) ScanAhead(std::numeric_limits<int>::max());
    }
    // Also drops an entity found on the line before: it belongs to that
    // line's text, which a caller may have stopped reading just before it.
    void StartLine(const char* lineText, int lineIndex) override;
    void ApplyRange(TRange range) override;
    void ClearRange() override { ApplyRange(TextRange); }
    // None where an entity is pending or a "<" lies one or two bytes back:
    // the scan that led there read bytes past the token's start. None either
    // after an empty token (an empty tag name, or the token by which a "&"
    // leaves a tag): the walk reached the byte in that token's state first.
    // Detail holds, inside a comment or ASP block, the two bytes before the
    // token, which decide whether a ">" at its start closes the block.
    std::optional<TTokenState> TokenState() const override;
    void ResumeLine(const char* lineText, int lineIndex, const TTokenState& state) override;
    void SkipToLineEnd() override { SkipTokensBefore(std::numeric_limits<int>::max()); }
    void SkipTokensBefore(int byte) override;

    THighlighterAttributes* AndAttri() const { return fAndAttri; }
    THighlighterAttributes* ASPAttri() const { return fASPAttri; }
    THighlighterAttributes* CommentAttri() const { return fCommentAttri; }
    THighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
    THighlighterAttributes* KeyAttri() const { return fKeyAttri; }
    THighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
    THighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }
    THighlighterAttributes* TextAttri() const { return fTextAttri; }
    THighlighterAttributes* UndefKeyAttri() const { return fUndefKeyAttri; }
    THighlighterAttributes* ValueAttri() const { return fValueAttri; }

  private:
    static constexpr int BatchCapacity = 256;

    THighlighterAttributes* AddAttribute(std::string displayName, TFontStyles style,
                                         TGraphicsColor foreground, TGraphicsColor background);
    void BuildKindAttributes();

    // Starts the walk over lineText from state.
    void BeginLine(const char* lineText, int lineIndex, const THTMLScanState& state);
    // Where the scan stood before the current token.
    THTMLScanState StateBeforeToken() const;
    // Whether the token before the current one is empty, so that both start
    // at the same byte.
    bool AfterEmptyToken() const;
    // Scans the next batch from fScanAhead, stopping after the first token
    // that ends after stopPast, and makes its first token the current one.
    void ScanAhead(int stopPast);

    const char* fLineText = "";
    THighlighterAttributes* fAndAttri;
    THighlighterAttributes* fASPAttri;
    THighlighterAttributes* fCommentAttri;
    THighlighterAttributes* fIdentifierAttri;
    THighlighterAttributes* fKeyAttri;
    THighlighterAttributes* fSpaceAttri;
    THighlighterAttributes* fSymbolAttri;
    THighlighterAttributes* fTextAttri;
    THighlighterAttributes* fUndefKeyAttri;
    THighlighterAttributes* fValueAttri;
    int fLineIndex = 0;
    // The attribute of each kind, indexed by kind: painting asks per token.
    std::array<THighlighterAttributes*, ValueToken + 1> fKindAttributes{};
    THTMLScanner fScanner;
    // The tokens scanned ahead: fToken is the current one, its span, its kind
    // and the range and pending entity the scan stood in after it; the ones
    // after it up to fScannedEnd are scanned already. A new highlighter
    // stands at a line's end in TextRange.
    std::array<TScannedToken, BatchCapacity> fScanned{
        {{TextRange, 0, 0, NoEntity, EndOfLineToken}}};
    TScannedToken* fToken = fScanned.data();
    TScannedToken* fScannedEnd = fToken + 1;
    // Where the scan stands after the token before fScannedEnd.
    THTMLScanState fScanAhead;
    // Where it stood before the first token of the batch.
    THTMLScanState fBatchStart;
    // Whether the token before the batch, the last of the batch before, was
    // empty; never at the start of a walk.
    bool fBatchAfterEmpty = false;
};
