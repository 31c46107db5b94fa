#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "HTMLTokenKind.h"
#include "Highlighter.h"
#include "HighlighterList.h"
#include "TagNames.h"

// Where in the HTML structure a scan stands; the values kept per line.
enum THTMLRange : TRange {
    EntityRange = 0,  // a recognised entity starts at the scan position
    ASPRange = 1,
    CommentRange = 2,
    TagNameRange = 3,  // after "<", before the tag name
    TagRange = 4,      // inside a tag, after its name
    TextRange = 5,     // between tags; where a document starts
    ValueRange = 7,    // after "=" inside a tag
};

inline constexpr THighlighterClass HTMLHighlighterClass{"THTMLHighlighter"};

// Fills TagCharValues and registers THTMLHighlighter, once however often it is
// called; every highlighter's constructor calls it, so it has run before the
// first highlighter reads the table.
void StartHTMLHighlighterModule();

// The highlighter that colours HTML: tags, known and unknown tag names,
// attributes and values, comments, ASP blocks, character entities and text.
//
// A table-driven scanner over bytes: a token's kind follows from the range and
// the byte that starts it, dispatched through one table of 256 handlers. Tokens
// are read in place and nothing is allocated while scanning. No input is an
// error, and no token reaches past the line's NUL.
class THTMLHighlighter final : public TCustomHighlighter {
  public:
    explicit THTMLHighlighter(TComponent* owner);

    std::string ClassName() const override { return std::string(HTMLHighlighterClass.ClassName); }

    THighlighterAttributes* DefaultAttribute(int category) const override;
    TCharSet IdentifierChars() const override;
    std::string LanguageName() const override { return "HTML document"; }
    bool AtLineEnd() const override { return fTokenKind == EndOfLineToken; }
    TRange CurrentRange() const override { return fRangeState; }
    std::string TokenText() const override { return std::string(TokenSpan()); }
    std::string_view TokenSpan() const override {
        return {fLineText + fTokenStart, static_cast<std::size_t>(fPos - fTokenStart)};
    }
    THighlighterAttributes* TokenAttribute() const override {
        return static_cast<unsigned>(fTokenKind) < fKindAttributes.size()
                   ? fKindAttributes[fTokenKind]
                   : nullptr;
    }
    int TokenKind() const override { return fTokenKind; }
    int TokenStart() const override { return fTokenStart; }
    void NextToken() override;
    // Also drops an entity found on the line before: it belongs to that
    // line's text, which a caller may have stopped reading just before it.
    void StartLine(const char* lineText, int lineIndex) override;
    void ApplyRange(TRange range) override { fRangeState = range; }
    void ClearRange() override { fRangeState = TextRange; }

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
    // The handler of each byte, as one of the routines below; dispatched by a
    // switch, so each handler is inlined where the scan stands.
    enum class TCharHandler : std::uint8_t {
        Nul,
        Space,
        LineFeed,
        Return,
        Quote,
        Ampersand,
        OpenAngle,
        Equals,
        CloseAngle,
        Name,
    };

    THighlighterAttributes* AddAttribute(std::string displayName, TFontStyles style,
                                         TGraphicsColor foreground, TGraphicsColor background);
    void BuildKindAttributes();
    void BuildCharHandlers();

    unsigned char CharAt(int position) const {
        return static_cast<unsigned char>(fLineText[position]);
    }
    // Advances fPos to the first byte of the stop set Stops.
    template <const auto& Stops>
    void SkipUntil();
    // Range is the range in force, known where the scan stands, so that each
    // place dispatches on its own and the handlers that depend on the range
    // need not test it.
    template <THTMLRange Range>
    void RunCharHandler();

    void HandleNul();
    void HandleSpace();
    void HandleLineFeed();
    void HandleReturn();
    template <THTMLRange Range>
    void HandleQuote();
    void HandleAmpersand();
    void HandleOpenAngle();
    void HandleEquals();
    void HandleCloseAngle();
    template <THTMLRange Range>
    void HandleName();

    void ScanASP();
    void ScanComment();
    void ScanText();
    // A comment or ASP block up to the line's end or to a ">" preceded on
    // this line by closerLead ("--" or "%").
    template <THTMLRange Range>
    void ScanBlock(THTMLTokenKind kind, std::string_view closerLead);

    int fPendingEntity = -1;
    TRange fRangeState = TextRange;
    const char* fLineText = "";
    // The line's first NUL: scans read whole blocks of bytes up to it.
    const char* fLineEnd = fLineText;
    std::array<TCharHandler, 256> fCharHandlers{};
    int fPos = 0;
    TTagNames fTagNames;
    int fTokenStart = 0;
    int fTokenKind = EndOfLineToken;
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
};
