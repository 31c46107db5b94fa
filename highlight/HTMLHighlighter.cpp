/*
 * Walks a line of HTML as tokens and gives each kind its colours. StartLine or ResumeLine sets the
 * state to scan from, and ScanAhead has the scanner fill a fixed array from it, which the token
 * accessors then read through fToken. Each token records the range and pending entity after it, so
 * the state before a token comes from its predecessor, or from fBatchStart for the first of a
 * batch. The range left by one line carries into the next through CurrentRange.
 */
#include "HTMLHighlighter.h"

#include <memory>

void StartHTMLHighlighterModule() {
    // The static's initializer runs once, on the first call; later calls find it done.
    static const bool started = [] {
        FillTagCharValues();
        RegisterHighlighterClass(HTMLHighlighterClass);
        return true;
    }();
    (void)started;
}

THTMLHighlighter::THTMLHighlighter(TComponent* owner) : TCustomHighlighter(owner) {
    StartHTMLHighlighterModule();
    fASPAttri = AddAttribute("Asp", {}, clBlack, clYellow);
    fCommentAttri = AddAttribute("Comment", {}, clNone, clNone);
    fIdentifierAttri = AddAttribute("Identifier", {fsBold}, clNone, clNone);
    fKeyAttri = AddAttribute("Reserved word", {fsBold}, 0xFF0080, clNone);
    fSpaceAttri = AddAttribute("Space", {}, clNone, clNone);
    fSymbolAttri = AddAttribute("Symbol", {fsBold}, clNone, clNone);
    fTextAttri = AddAttribute("Text", {}, clNone, clNone);
    fUndefKeyAttri = AddAttribute("Unknown word", {fsBold}, clRed, clNone);
    fValueAttri = AddAttribute("Value", {}, 0xFF8000, clNone);
    fAndAttri = AddAttribute("Escape ampersand", {fsBold}, clLime, clNone);
    // The table copies the attribute pointers, so every AddAttribute result must be stored by now.
    BuildKindAttributes();
    ConnectAttributes([this](THighlighterAttributes& changed) { NotifyAttributeChange(changed); });
    SetDefaultFilter("HTML Document (*.htm,*.html)|*.htm;*.html");
}

THighlighterAttributes* THTMLHighlighter::AddAttribute(std::string displayName, TFontStyles style,
                                                       TGraphicsColor foreground,
                                                       TGraphicsColor background) {
    auto attribute = std::make_unique<THighlighterAttributes>(std::move(displayName));
    attribute->SetStyle(style);
    attribute->SetForeground(foreground);
    attribute->SetBackground(background);
    return RegisterAttribute(std::move(attribute));
}

void THTMLHighlighter::BuildKindAttributes() {
    fKindAttributes[EntityToken] = fAndAttri;
    fKindAttributes[ASPToken] = fASPAttri;
    fKindAttributes[CommentToken] = fCommentAttri;
    fKindAttributes[IdentifierToken] = fIdentifierAttri;
    fKindAttributes[KeyToken] = fKeyAttri;
    // The line end has no text to paint, so TokenAttribute gives null there. A kind left out of
    // this table would give null too.
    fKindAttributes[EndOfLineToken] = nullptr;
    fKindAttributes[SpaceToken] = fSpaceAttri;
    fKindAttributes[QuotedToken] = fValueAttri;
    fKindAttributes[SymbolToken] = fSymbolAttri;
    fKindAttributes[TextToken] = fTextAttri;
    fKindAttributes[UndefKeyToken] = fUndefKeyAttri;
    fKindAttributes[ValueToken] = fValueAttri;
}

THighlighterAttributes* THTMLHighlighter::DefaultAttribute(int category) const {
    switch (category) {
        case 0:
            return fCommentAttri;
        case 1:
            return fIdentifierAttri;
        case 2:
            return fKeyAttri;
        case 4:
            return fSpaceAttri;
        default:
            return nullptr;
    }
}

TCharSet THTMLHighlighter::IdentifierChars() const {
    TCharSet chars;
    for (int code = '0'; code <= '9'; ++code) chars.set(code);
    for (int code = 'A'; code <= 'Z'; ++code) chars.set(code);
    for (int code = 'a'; code <= 'z'; ++code) chars.set(code);
    return chars;
}

void THTMLHighlighter::StartLine(const char* lineText, int lineIndex) {
    // The range is taken from the current token before the new scan overwrites it, so the line
    // before must have been walked to its end or ApplyRange called first.
    BeginLine(lineText, lineIndex, {0, CurrentRange(), NoEntity});
}

void THTMLHighlighter::ResumeLine(const char* lineText, int lineIndex, const TTokenState& state) {
    // NoEntity is right here because TokenState gives no state while an entity is pending.
    BeginLine(lineText, lineIndex, {state.Byte, state.Range, NoEntity});
}

void THTMLHighlighter::BeginLine(const char* lineText, int lineIndex, const THTMLScanState& state) {
    fScanner.StartLine(lineText);
    fLineText = fScanner.LineText();
    fLineIndex = lineIndex;
    fScanAhead = state;
    // The tokens of the line before are not this walk's.
    fScannedEnd = fScanned.data();
    ScanAhead(std::numeric_limits<int>::max());
}

std::optional<TTokenState> THTMLHighlighter::TokenState() const {
    const THTMLScanState before = StateBeforeToken();
    // A "<" opens a comment or not by the three bytes after it, so the walk
    // through the two bytes after it depends on bytes further on.
    const auto afterOpenAngle = [&](int back) {
        return before.Pos >= back && fLineText[before.Pos - back] == '<';
    };
    if (before.PendingEntity != NoEntity || afterOpenAngle(1) || afterOpenAngle(2) ||
        AfterEmptyToken())
        return std::nullopt;
    // Packs the two bytes before the token, with 0 for those before the line: after "--" it is
    // 0x2D2D, and after a lone "-" at the line's start 0x2D. In other ranges it stays 0.
    std::uint32_t lead = 0;
    if (before.Range == CommentRange || before.Range == ASPRange)
        for (int at = before.Pos - 2; at < before.Pos; ++at)
            lead = lead << 8 | (at >= 0 ? static_cast<unsigned char>(fLineText[at]) : 0);
    return TTokenState{before.Pos, before.Range, lead};
}

THTMLScanState THTMLHighlighter::StateBeforeToken() const {
    if (fToken == fScanned.data()) return fBatchStart;
    const TScannedToken& previous = fToken[-1];
    return {previous.End, previous.RangeAfter, previous.PendingEntityAfter};
}

bool THTMLHighlighter::AfterEmptyToken() const {
    if (fToken == fScanned.data()) return fBatchAfterEmpty;
    return fToken[-1].Start == fToken[-1].End;
}

void THTMLHighlighter::ApplyRange(TRange range) {
    // The tokens scanned ahead were scanned in the range before.
    fToken->RangeAfter = range;
    // The next scan restarts right after the current token in the new range, and moving
    // fScannedEnd makes NextToken run that scan instead of reading the stale tokens.
    fScanAhead = {fToken->End, range, fToken->PendingEntityAfter};
    fScannedEnd = fToken + 1;
}

void THTMLHighlighter::ScanAhead(int stopPast) {
    // The start state and the emptiness of the last token must be saved first, since the scan
    // advances fScanAhead and overwrites the old batch.
    fBatchStart = fScanAhead;
    fBatchAfterEmpty =
        fScannedEnd != fScanned.data() && fScannedEnd[-1].Start == fScannedEnd[-1].End;
    fToken = fScanned.data();
    fScannedEnd = fToken + fScanner.Scan(fScanAhead, fToken, BatchCapacity, stopPast);
}

// Lands on the first token that ends after byte, or on the line end. A token ending exactly at
// byte is passed, so with byte 10 a token over 7 to 10 is skipped and one over 10 to 12 is kept.
void THTMLHighlighter::SkipTokensBefore(int byte) {
    while (!AtLineEnd() && fToken->End <= byte) {
        if (++fToken != fScannedEnd) continue;
        // A batch scanned with byte as its stop ends on the token to land
        // on, unless it filled up first: the tokens before go unread.
        ScanAhead(byte);
        // If the batch filled up first, its last token still ends at or before byte, so the loop
        // steps past it and scans again.
        fToken = fScannedEnd - 1;
    }
}
