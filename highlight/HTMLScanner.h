#pragma once

#include <array>
#include <cstdint>

#include "Entities.h"
#include "HTMLTokenKind.h"
#include "LineRec.h"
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

// Where a scan stands between two tokens: all that the next token depends
// on besides the line.
struct THTMLScanState {
    int Pos = 0;
    TRange Range = TextRange;
    // The entity that the text scan found and the next token covers.
    int PendingEntity = NoEntity;
};

// One token, and the state the scan stood in after it.
struct TScannedToken {
    TRange RangeAfter;
    int Start;
    int End;
    std::int16_t PendingEntityAfter;
    std::uint8_t Kind;
};

// Splits a line into HTML tokens, many at a time: the scan state lives in
// registers while it runs, and a token's kind follows from the range and the
// byte that starts it, dispatched through one table of 256 handlers. Tokens
// are read in place and nothing is allocated. No input is an error, and no
// token reaches past the line's NUL.
class THTMLScanner {
  public:
    THTMLScanner();

    // lineText is NUL-terminated and stays unchanged while it is scanned; no
    // line at all counts as an empty one.
    void StartLine(const char* lineText);
    const char* LineText() const { return fLineText; }

    // Scans on from state into tokens[0, capacity): up to and including the
    // line end's token, the first token that ends after stopPast, or the
    // capacity's worth, whichever comes first. Returns how many tokens it
    // wrote, at least one, and leaves state after the last of them.
    int Scan(THTMLScanState& state, TScannedToken* tokens, int capacity, int stopPast);

  private:
    // The handler of each byte; dispatched by a switch, so each handler is
    // inlined where the scan stands.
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
    class TCursor;

    void BuildCharHandlers();

    const char* fLineText = "";
    std::array<TCharHandler, 256> fCharHandlers{};
    TTagNames fTagNames;
};
