#include "HTMLHighlighter.h"

#include <cstring>
#include <memory>

#include "Entities.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <class Predicate>
constexpr std::array<bool, 256> BytesWhere(Predicate predicate) {
    std::array<bool, 256> set{};
    for (int code = 0; code < 256; ++code) set[code] = predicate(code);
    return set;
}

// The bytes that end a scan: every code up to AtMost, every code from AtLeast
// up, and the bytes of Also. Described rather than listed, so that the byte
// table and the 16-byte test are built from the same description.
struct TStopBytes {
    int AtMost;
    int AtLeast;
    std::string_view Also;
    // Whether the runs this set ends are long enough, as a rule, for testing
    // 16 bytes at once to pay. Blanks and attribute names are short: there
    // the wait for the block test costs more than the byte loop.
    bool LongRuns;

    constexpr bool Holds(int code) const {
        return code <= AtMost || code >= AtLeast ||
               Also.find(static_cast<char>(code)) != std::string_view::npos;
    }
};

constexpr int NoCode = 256;

// Every set holds NUL, so no scan runs past the line.
constexpr TStopBytes SpaceEnd{0, ' ' + 1, "\t\n\r", false};
constexpr TStopBytes QuoteEnd{0, NoCode, "\"\n\r", true};
constexpr TStopBytes ValueEnd{' ', NoCode, ">", true};
constexpr TStopBytes IdentifierEnd{' ', NoCode, "\"=>", false};
constexpr TStopBytes BlockEnd{0, NoCode, ">\n\r", true};
constexpr TStopBytes TextEnd{' ' - 1, NoCode, "&<", true};

static_assert(SpaceEnd.Holds(0) && QuoteEnd.Holds(0) && ValueEnd.Holds(0) &&
              IdentifierEnd.Holds(0) && BlockEnd.Holds(0) && TextEnd.Holds(0));

constexpr bool IsLineBreakOrEnd(int c) { return c == 0 || c == '\n' || c == '\r'; }

#if defined(__SSE2__)
// One bit for each of the 16 bytes at block that is in Stops.
template <const TStopBytes& Stops>
unsigned StopMask(const char* block) {
    static_assert(Stops.AtLeast == NoCode, "only sets of long runs are tested by blocks");
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i atMost = _mm_set1_epi8(static_cast<char>(Stops.AtMost));
    __m128i hits = _mm_cmpeq_epi8(_mm_max_epu8(bytes, atMost), atMost);
    for (char c : Stops.Also) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// Every stop ends the scan.
constexpr auto EveryStop = [](const char*) { return true; };

// The first byte of Stops at or after from for which ends(byte) holds; nul is
// the line's first NUL. Whole blocks of 16 bytes are tested while the block
// ends at the NUL or before it, so no load reaches past the line; the table
// does the rest. ends is asked about each stop once, in line order, so a scan
// that goes on past some stops does not test their block again.
template <const TStopBytes& Stops, class Ends = decltype(EveryStop)>
const char* FirstStop(const char* from, [[maybe_unused]] const char* nul, Ends ends = EveryStop) {
    static constexpr auto Table = BytesWhere([](int code) { return Stops.Holds(code); });
    const auto isStop = [](const char* c) { return Table[static_cast<unsigned char>(*c)]; };
#if defined(__SSE2__)
    if constexpr (Stops.LongRuns) {
        // A stop right at from, as after each "&" of "&amp;&amp;", is found
        // without waiting for a block.
        if (isStop(from)) {
            if (ends(from)) return from;
            ++from;
        }
        for (; nul - from >= 15; from += 16)
            for (unsigned mask = StopMask<Stops>(from); mask != 0; mask &= mask - 1) {
                const char* stop = from + __builtin_ctz(mask);
                if (ends(stop)) return stop;
            }
    }
#endif
    for (;; ++from)
        if (isStop(from) && ends(from)) return from;
}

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
        TCharHandler handler = TCharHandler::Name;
        if (code == 0)
            handler = TCharHandler::Nul;
        else if (code == '\n')
            handler = TCharHandler::LineFeed;
        else if (code == '\r')
            handler = TCharHandler::Return;
        else if (code <= ' ')
            handler = TCharHandler::Space;
        else if (code == '"')
            handler = TCharHandler::Quote;
        else if (code == '&')
            handler = TCharHandler::Ampersand;
        else if (code == '<')
            handler = TCharHandler::OpenAngle;
        else if (code == '=')
            handler = TCharHandler::Equals;
        else if (code == '>')
            handler = TCharHandler::CloseAngle;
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
    fLineEnd = fLineText + std::strlen(fLineText);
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
        case TagNameRange:
            RunCharHandler<TagNameRange>();
            break;
        case ValueRange:
            RunCharHandler<ValueRange>();
            break;
        default:
            // TagRange, EntityRange and any value no range has: there a quote
            // opens a quoted string and a name is an identifier.
            RunCharHandler<TagRange>();
            break;
    }
}

template <const auto& Stops>
inline void THTMLHighlighter::SkipUntil() {
    fPos = static_cast<int>(FirstStop<Stops>(fLineText + fPos, fLineEnd) - fLineText);
}

inline void THTMLHighlighter::HandleNul() { fTokenKind = EndOfLineToken; }

inline void THTMLHighlighter::HandleSpace() {
    fTokenKind = SpaceToken;
    ++fPos;
    SkipUntil<SpaceEnd>();
}

inline void THTMLHighlighter::HandleLineFeed() {
    fTokenKind = SpaceToken;
    ++fPos;
}

inline void THTMLHighlighter::HandleReturn() {
    fTokenKind = SpaceToken;
    ++fPos;
    if (CharAt(fPos) == '\n') ++fPos;
}

template <THTMLRange Range>
inline void THTMLHighlighter::HandleQuote() {
    if constexpr (Range == ValueRange) {
        fTokenKind = ValueToken;
        fRangeState = TagRange;
    } else {
        fTokenKind = QuotedToken;
    }
    ++fPos;
    SkipUntil<QuoteEnd>();
    if (CharAt(fPos) == '"') ++fPos;
}

inline void THTMLHighlighter::HandleAmpersand() {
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

inline void THTMLHighlighter::HandleOpenAngle() {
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

inline void THTMLHighlighter::HandleEquals() {
    fTokenKind = SymbolToken;
    ++fPos;
    fRangeState = ValueRange;
}

inline void THTMLHighlighter::HandleCloseAngle() {
    fTokenKind = SymbolToken;
    ++fPos;
    fRangeState = TextRange;
}

template <THTMLRange Range>
inline void THTMLHighlighter::HandleName() {
    if constexpr (Range == TagNameRange) {
        fRangeState = TagRange;
        fTokenKind = fTagNames.ClassifyTagName(fLineText + fPos);
        fPos += fTagNames.NameLength();
    } else if constexpr (Range == ValueRange) {
        fRangeState = TagRange;
        fTokenKind = ValueToken;
        ++fPos;
        SkipUntil<ValueEnd>();
    } else {
        fTokenKind = IdentifierToken;
        ++fPos;
        SkipUntil<IdentifierEnd>();
    }
}

template <THTMLRange Range>
inline void THTMLHighlighter::RunCharHandler() {
    switch (fCharHandlers[CharAt(fPos)]) {
        case TCharHandler::Nul:
            return HandleNul();
        case TCharHandler::Space:
            return HandleSpace();
        case TCharHandler::LineFeed:
            return HandleLineFeed();
        case TCharHandler::Return:
            return HandleReturn();
        case TCharHandler::Quote:
            return HandleQuote<Range>();
        case TCharHandler::Ampersand:
            return HandleAmpersand();
        case TCharHandler::OpenAngle:
            return HandleOpenAngle();
        case TCharHandler::Equals:
            return HandleEquals();
        case TCharHandler::CloseAngle:
            return HandleCloseAngle();
        case TCharHandler::Name:
            return HandleName<Range>();
    }
}

void THTMLHighlighter::ScanASP() { ScanBlock<ASPRange>(ASPToken, "%"); }

void THTMLHighlighter::ScanComment() { ScanBlock<CommentRange>(CommentToken, "--"); }

template <THTMLRange Range>
inline void THTMLHighlighter::ScanBlock(THTMLTokenKind kind, std::string_view closerLead) {
    if (IsLineBreakOrEnd(CharAt(fPos))) {
        RunCharHandler<Range>();
        return;
    }
    fTokenKind = kind;
    for (;;) {
        SkipUntil<BlockEnd>();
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
        RunCharHandler<TextRange>();
        return;
    }
    fTokenKind = TextToken;
    // A "&" that begins no entity is text, and the scan goes on after it.
    int entity = NoEntity;
    const auto endsText = [&entity](const char* stop) {
        if (*stop != '&') return true;
        entity = FindEntity(stop);
        return entity != NoEntity;
    };
    fPos = static_cast<int>(FirstStop<TextEnd>(fLineText + fPos, fLineEnd, endsText) - fLineText);
    if (entity != NoEntity) {
        fPendingEntity = entity;
        fRangeState = EntityRange;
    }
}
