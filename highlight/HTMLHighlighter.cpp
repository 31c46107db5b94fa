#include "HTMLHighlighter.h"

#include <memory>

#include "Entities.h"

namespace {

template <class Predicate>
constexpr std::array<bool, 256> BytesWhere(Predicate predicate) {
    std::array<bool, 256> set{};
    for (int code = 0; code < 256; ++code) set[code] = predicate(code);
    return set;
}

constexpr bool IsLineBreakOrEnd(int c) { return c == 0 || c == '\n' || c == '\r'; }

// Where each scan stops. Every set holds NUL, so no scan runs past the line.
constexpr auto SpaceEnd =
    BytesWhere([](int c) { return c > ' ' || c == '\t' || IsLineBreakOrEnd(c); });
constexpr auto QuoteEnd = BytesWhere([](int c) { return c == '"' || IsLineBreakOrEnd(c); });
constexpr auto ValueEnd = BytesWhere([](int c) { return c <= ' ' || c == '>'; });
constexpr auto IdentifierEnd =
    BytesWhere([](int c) { return c <= ' ' || c == '"' || c == '=' || c == '>'; });
constexpr auto BlockEnd = BytesWhere([](int c) { return c == '>' || IsLineBreakOrEnd(c); });
constexpr auto TextEnd = BytesWhere([](int c) { return c < ' ' || c == '&' || c == '<'; });

static_assert(SpaceEnd[0] && QuoteEnd[0] && ValueEnd[0] && IdentifierEnd[0] && BlockEnd[0] &&
              TextEnd[0]);

}  // namespace

void StartHTMLHighlighterModule() {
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
    BuildKindAttributes();
    ConnectAttributes([this](THighlighterAttributes& changed) { NotifyAttributeChange(changed); });
    BuildCharHandlers();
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
    fKindAttributes[EndOfLineToken] = nullptr;
    fKindAttributes[SpaceToken] = fSpaceAttri;
    fKindAttributes[QuotedToken] = fValueAttri;
    fKindAttributes[SymbolToken] = fSymbolAttri;
    fKindAttributes[TextToken] = fTextAttri;
    fKindAttributes[UndefKeyToken] = fUndefKeyAttri;
    fKindAttributes[ValueToken] = fValueAttri;
}

void THTMLHighlighter::BuildCharHandlers() {
    for (int code = 0; code < 256; ++code) {
        TCharHandler handler = &THTMLHighlighter::HandleName;
        if (code == 0)
            handler = &THTMLHighlighter::HandleNul;
        else if (code == '\n')
            handler = &THTMLHighlighter::HandleLineFeed;
        else if (code == '\r')
            handler = &THTMLHighlighter::HandleReturn;
        else if (code <= ' ')
            handler = &THTMLHighlighter::HandleSpace;
        else if (code == '"')
            handler = &THTMLHighlighter::HandleQuote;
        else if (code == '&')
            handler = &THTMLHighlighter::HandleAmpersand;
        else if (code == '<')
            handler = &THTMLHighlighter::HandleOpenAngle;
        else if (code == '=')
            handler = &THTMLHighlighter::HandleEquals;
        else if (code == '>')
            handler = &THTMLHighlighter::HandleCloseAngle;
        fCharHandlers[code] = handler;
    }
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
    fLineText = lineText ? lineText : "";
    fPos = 0;
    fLineIndex = lineIndex;
    fPendingEntity = NoEntity;
    NextToken();
}

void THTMLHighlighter::NextToken() {
    fTokenStart = fPos;
    switch (fRangeState) {
        case ASPRange:
            ScanASP();
            break;
        case CommentRange:
            ScanComment();
            break;
        case TextRange:
            ScanText();
            break;
        default:
            RunCharHandler();
            break;
    }
}

void THTMLHighlighter::SkipUntil(const TByteSet& stops) {
    while (!stops[CharAt(fPos)]) ++fPos;
}

void THTMLHighlighter::HandleNul() { fTokenKind = EndOfLineToken; }

void THTMLHighlighter::HandleSpace() {
    fTokenKind = SpaceToken;
    ++fPos;
    SkipUntil(SpaceEnd);
}

void THTMLHighlighter::HandleLineFeed() {
    fTokenKind = SpaceToken;
    ++fPos;
}

void THTMLHighlighter::HandleReturn() {
    fTokenKind = SpaceToken;
    ++fPos;
    if (CharAt(fPos) == '\n') ++fPos;
}

void THTMLHighlighter::HandleQuote() {
    if (fRangeState == ValueRange) {
        fTokenKind = ValueToken;
        fRangeState = TagRange;
    } else {
        fTokenKind = QuotedToken;
    }
    ++fPos;
    SkipUntil(QuoteEnd);
    if (CharAt(fPos) == '"') ++fPos;
}

void THTMLHighlighter::HandleAmpersand() {
    if (fPendingEntity != NoEntity) {
        fTokenKind = EntityToken;
        fPos += static_cast<int>(EntityTable[fPendingEntity].size());
    } else {
        // A "&" inside a tag leaves the tag for text through an empty token,
        // which reports the kind of the text that follows it from this "&".
        fTokenKind = TextToken;
    }
    fPendingEntity = NoEntity;
    fRangeState = TextRange;
}

void THTMLHighlighter::HandleOpenAngle() {
    ++fPos;
    // Short-circuit order keeps the look-ahead from passing the line's NUL.
    if (CharAt(fPos) == '!' && CharAt(fPos + 1) == '-' && CharAt(fPos + 2) == '-') {
        fPos += 3;
        fTokenKind = CommentToken;
        fRangeState = CommentRange;
    } else if (CharAt(fPos) == '%') {
        ++fPos;
        fTokenKind = ASPToken;
        fRangeState = ASPRange;
    } else {
        fTokenKind = SymbolToken;
        fRangeState = TagNameRange;
    }
}

void THTMLHighlighter::HandleEquals() {
    fTokenKind = SymbolToken;
    ++fPos;
    fRangeState = ValueRange;
}

void THTMLHighlighter::HandleCloseAngle() {
    fTokenKind = SymbolToken;
    ++fPos;
    fRangeState = TextRange;
}

void THTMLHighlighter::HandleName() {
    switch (fRangeState) {
        case TagNameRange:
            fRangeState = TagRange;
            fTokenKind = fTagNames.ClassifyTagName(fLineText + fPos);
            fPos += fTagNames.NameLength();
            break;
        case ValueRange:
            fRangeState = TagRange;
            fTokenKind = ValueToken;
            ++fPos;
            SkipUntil(ValueEnd);
            break;
        default:
            fTokenKind = IdentifierToken;
            ++fPos;
            SkipUntil(IdentifierEnd);
            break;
    }
}

void THTMLHighlighter::ScanASP() { ScanBlock(ASPToken, "%"); }

void THTMLHighlighter::ScanComment() { ScanBlock(CommentToken, "--"); }

void THTMLHighlighter::ScanBlock(THTMLTokenKind kind, std::string_view closerLead) {
    if (IsLineBreakOrEnd(CharAt(fPos))) {
        RunCharHandler();
        return;
    }
    fTokenKind = kind;
    for (;;) {
        SkipUntil(BlockEnd);
        if (CharAt(fPos) != '>') return;
        // The lead may belong to the token before ("<!-->"), but never to the
        // line before: nothing ahead of the line's first byte is looked at.
        const int leadStart = fPos - static_cast<int>(closerLead.size());
        ++fPos;
        if (leadStart >= 0 &&
            std::string_view(fLineText + leadStart, closerLead.size()) == closerLead) {
            fRangeState = TextRange;
            return;
        }
    }
}

void THTMLHighlighter::ScanText() {
    const unsigned char first = CharAt(fPos);
    if (first < ' ' || first == '<') {
        RunCharHandler();
        return;
    }
    fTokenKind = TextToken;
    for (;;) {
        SkipUntil(TextEnd);
        if (CharAt(fPos) != '&') return;
        const int entity = FindEntity(fLineText + fPos);
        if (entity != NoEntity) {
            fPendingEntity = entity;
            fRangeState = EntityRange;
            return;
        }
        ++fPos;
    }
}
