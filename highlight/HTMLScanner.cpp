#include "HTMLScanner.h"

#include <string_view>

#include "StopBytes.h"

namespace {

// Every set holds NUL, so no scan runs past the line.
constexpr TStopBytes SpaceEnd{0, ' ' + 1, "\t\n\r"};
constexpr TStopBytes QuoteEnd{0, NoStopCode, "\"\n\r"};
constexpr TStopBytes ValueEnd{' ', NoStopCode, ">"};
constexpr TStopBytes IdentifierEnd{' ', NoStopCode, "\"=>"};
constexpr TStopBytes BlockEnd{0, NoStopCode, ">\n\r"};
constexpr TStopBytes TextEnd{' ' - 1, NoStopCode, "&<"};

constexpr bool IsLineBreakOrEnd(unsigned char c) { return c == 0 || c == '\n' || c == '\r'; }

// Where the scan goes on after a token: one place per range, the ranges
// that dispatch like TagRange sharing its place.
enum class TScanPlace { Text, TagName, Tag, Value, Comment, ASP };

constexpr TScanPlace PlaceOf(TRange range) {
    switch (range) {
        case TextRange:
            return TScanPlace::Text;
        case TagNameRange:
            return TScanPlace::TagName;
        case ValueRange:
            return TScanPlace::Value;
        case CommentRange:
            return TScanPlace::Comment;
        case ASPRange:
            return TScanPlace::ASP;
        default:
            // TagRange, EntityRange and any value no range has: there a
            // quote opens a quoted string and a name is an identifier.
            return TScanPlace::Tag;
    }
}

}  // namespace

// The scan of one run of tokens, its state in locals so that the compiler
// keeps it in registers. Each handler takes its bytes by advancing At, sets
// Kind and, where the handler changes it, Range, and returns the place where
// the next token is scanned; the handlers that depend on the range are
// instantiated once per place, so none of them tests the range.
class THTMLScanner::TCursor {
  public:
    TCursor(THTMLScanner& scanner, const THTMLScanState& state)
        : fScanner(scanner),
          fLine(scanner.fLineText),
          At(fLine + state.Pos),
          Range(state.Range),
          PendingEntity(state.PendingEntity) {}

    THTMLScanState State() const { return {Pos(), Range, PendingEntity}; }

    int Run(TScannedToken* tokens, int capacity, int stopPast) {
        int count = 0;
        for (TScanPlace place = PlaceOf(Range);;) {
            const char* start = At;
            place = Step(place);
            const int end = Pos();
            tokens[count++] = {Range, static_cast<int>(start - fLine), end,
                               static_cast<std::int16_t>(PendingEntity),
                               static_cast<std::uint8_t>(Kind)};
            if (Kind == EndOfLineToken || end > stopPast || count == capacity) return count;
        }
    }

  private:
    // Scans one token at place; returns where the next one is scanned.
    TScanPlace Step(TScanPlace place) {
        switch (place) {
            case TScanPlace::Text:
                return ScanText();
            case TScanPlace::TagName:
                return RunCharHandler<TagNameRange>();
            case TScanPlace::Tag:
                return RunCharHandler<TagRange>();
            case TScanPlace::Value:
                return RunCharHandler<ValueRange>();
            case TScanPlace::Comment:
                return ScanBlock<CommentRange>(CommentToken, "--");
            case TScanPlace::ASP:
                return ScanBlock<ASPRange>(ASPToken, "%");
        }
        return TScanPlace::Tag;
    }

    int Pos() const { return static_cast<int>(At - fLine); }
    unsigned char Byte(int offset = 0) const { return static_cast<unsigned char>(At[offset]); }

    template <const TStopBytes& Stops>
    void SkipUntil() {
        At = FirstStop<Stops>(At);
    }

    // InRange is the range in force, known where the scan stands, so that
    // each place dispatches on its own and the handlers that depend on the
    // range need not test it.
    template <THTMLRange InRange>
    TScanPlace RunCharHandler() {
        constexpr TScanPlace Here = PlaceOf(InRange);
        if constexpr (InRange == TagRange) {
            // After a tag's name or value, either of these is as likely as
            // the other. Compared straight away, the byte settles the choice
            // sooner than the table does, so a wrong guess costs less.
            if (Byte() == '>') return HandleCloseAngle();
            if (Byte() == ' ') {
                HandleSpace();
                return Here;
            }
        }
        switch (fScanner.fCharHandlers[Byte()]) {
            case TCharHandler::Nul:
                HandleNul();
                return Here;
            case TCharHandler::Space:
                HandleSpace();
                return Here;
            case TCharHandler::LineFeed:
                HandleLineFeed();
                return Here;
            case TCharHandler::Return:
                HandleReturn();
                return Here;
            case TCharHandler::Quote:
                return HandleQuote<InRange>();
            case TCharHandler::Ampersand:
                return HandleAmpersand();
            case TCharHandler::OpenAngle:
                return HandleOpenAngle();
            case TCharHandler::Equals:
                return HandleEquals();
            case TCharHandler::CloseAngle:
                return HandleCloseAngle();
            case TCharHandler::Name:
                return HandleName<InRange>();
        }
        return Here;
    }

    void HandleNul() { Kind = EndOfLineToken; }

    void HandleSpace() {
        Kind = SpaceToken;
        ++At;
        // Nearly every space is a single blank, whose end needs no block read.
        if (Byte() <= ' ') SkipUntil<SpaceEnd>();
    }

    void HandleLineFeed() {
        Kind = SpaceToken;
        ++At;
    }

    void HandleReturn() {
        Kind = SpaceToken;
        ++At;
        if (Byte() == '\n') ++At;
    }

    template <THTMLRange InRange>
    TScanPlace HandleQuote() {
        TScanPlace next = PlaceOf(InRange);
        if constexpr (InRange == ValueRange) {
            Kind = ValueToken;
            Range = TagRange;
            next = TScanPlace::Tag;
        } else {
            Kind = QuotedToken;
        }
        ++At;
        SkipUntil<QuoteEnd>();
        if (Byte() == '"') ++At;
        return next;
    }

    TScanPlace HandleAmpersand() {
        if (PendingEntity != NoEntity) {
            Kind = EntityToken;
            At += EntityTable[PendingEntity].size();
        } else {
            // A "&" inside a tag leaves the tag for text through an empty
            // token, which reports the kind of the text that follows it.
            Kind = TextToken;
        }
        PendingEntity = NoEntity;
        Range = TextRange;
        return TScanPlace::Text;
    }

    TScanPlace HandleOpenAngle() {
        ++At;
        // Short-circuit order keeps the look-ahead from passing the NUL.
        if (Byte() == '!' && Byte(1) == '-' && Byte(2) == '-') {
            At += 3;
            Kind = CommentToken;
            Range = CommentRange;
            return TScanPlace::Comment;
        }
        if (Byte() == '%') {
            ++At;
            Kind = ASPToken;
            Range = ASPRange;
            return TScanPlace::ASP;
        }
        Kind = SymbolToken;
        Range = TagNameRange;
        return TScanPlace::TagName;
    }

    TScanPlace HandleEquals() {
        Kind = SymbolToken;
        ++At;
        Range = ValueRange;
        return TScanPlace::Value;
    }

    TScanPlace HandleCloseAngle() {
        Kind = SymbolToken;
        ++At;
        Range = TextRange;
        return TScanPlace::Text;
    }

    template <THTMLRange InRange>
    TScanPlace HandleName() {
        if constexpr (InRange == TagNameRange) {
            Range = TagRange;
            Kind = fScanner.fTagNames.ClassifyTagName(At);
            At += fScanner.fTagNames.NameLength();
            return TScanPlace::Tag;
        } else if constexpr (InRange == ValueRange) {
            Range = TagRange;
            Kind = ValueToken;
            ++At;
            SkipUntil<ValueEnd>();
            return TScanPlace::Tag;
        } else {
            Kind = IdentifierToken;
            ++At;
            SkipUntil<IdentifierEnd>();
            return PlaceOf(InRange);
        }
    }

    // A comment or ASP block up to the line's end or to a ">" preceded on
    // this line by closerLead ("--" or "%").
    template <THTMLRange InRange>
    TScanPlace ScanBlock(THTMLTokenKind kind, std::string_view closerLead) {
        if (IsLineBreakOrEnd(Byte())) return RunCharHandler<InRange>();
        Kind = kind;
        for (;;) {
            SkipUntil<BlockEnd>();
            if (Byte() != '>') return PlaceOf(InRange);
            // The lead may belong to the token before ("<!-->"), but never
            // to the line before: nothing ahead of the line's first byte is
            // looked at.
            const char* lead = At - closerLead.size();
            ++At;
            if (lead >= fLine && std::string_view(lead, closerLead.size()) == closerLead) {
                Range = TextRange;
                return TScanPlace::Text;
            }
        }
    }

    TScanPlace ScanText() {
        const unsigned char first = Byte();
        // The tag after a tag's ">" is the commonest token there: opened
        // without the dispatch through the handlers.
        if (first == '<') return HandleOpenAngle();
        if (first < ' ') return RunCharHandler<TextRange>();
        Kind = TextToken;
        // A "&" that begins no entity is text, and the scan goes on after it.
        int entity = NoEntity;
        const auto endsText = [&entity](const char* stop) {
            if (*stop != '&') return true;
            entity = FindEntity(stop);
            return entity != NoEntity;
        };
        At = FirstStop<TextEnd>(At, endsText);
        if (entity == NoEntity) return TScanPlace::Text;
        PendingEntity = entity;
        Range = EntityRange;
        return TScanPlace::Tag;
    }

    THTMLScanner& fScanner;
    const char* const fLine;
    const char* At;
    TRange Range;
    int PendingEntity;
    int Kind = EndOfLineToken;
};

THTMLScanner::THTMLScanner() { BuildCharHandlers(); }

void THTMLScanner::BuildCharHandlers() {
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

void THTMLScanner::StartLine(const char* lineText) { fLineText = lineText ? lineText : ""; }

[[gnu::flatten]] int THTMLScanner::Scan(THTMLScanState& state, TScannedToken* tokens, int capacity,
                                        int stopPast) {
    TCursor cursor(*this, state);
    const int count = cursor.Run(tokens, capacity, stopPast);
    state = cursor.State();
    return count;
}
