#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Component.h"
#include "HighlighterAttributes.h"
#include "LineRec.h"

// A set over the 256 byte values.
using TCharSet = std::bitset<256>;

// Where a walk stands at the start of a token, complete enough to walk on
// from there: Byte is the token's first byte in the line, Range and Detail are
// the highlighter's own. The line's bytes up to and including Byte decide the
// state; the state and the bytes from Byte on decide every token and state
// after it and the line's end range. So two walks that reach equal states go
// on alike over equal bytes, whatever came before.
struct TTokenState {
    int Byte = 0;
    TRange Range = 0;
    std::uint32_t Detail = 0;

    bool operator==(const TTokenState&) const = default;
};

// The base of every highlighter: splits one line at a time into tokens, names
// an attribute for each, and carries a range from one line's end to the next
// line's start.
//
// The token walk over a line: ApplyRange with the range the line starts in
// (or ClearRange at the top of the document), StartLine, then use the current
// token and NextToken while AtLineEnd is false; CurrentRange then gives the
// range the next line starts in. Equal range and equal text give equal tokens
// and the same end range, which is what lets a rescan stop early.
class TCustomHighlighter : public TComponent {
  public:
    using TChangeHandler = std::function<void(TCustomHighlighter&)>;

    explicit TCustomHighlighter(TComponent* owner);
    ~TCustomHighlighter() override;

    std::string ClassName() const override { return "TCustomHighlighter"; }

    // Each own attribute takes over every source attribute of exactly the
    // same display name; then DefaultFilter and Enabled are copied.
    void CopyFrom(const TPersistent* source) override;

    // The attributes in name order, letter case ignored; none outside.
    virtual int AttributeCount() const;
    virtual THighlighterAttributes* AttributeAt(int index) const;
    // Categories: 0 comments, 1 identifiers, 2 keywords, 4 white space.
    virtual THighlighterAttributes* DefaultAttribute(int category) const = 0;
    virtual std::string DefaultFilter() const;
    virtual TCharSet IdentifierChars() const;
    virtual void SetDefaultFilter(std::string filter);
    virtual std::string LanguageName() const;
    virtual bool AtLineEnd() const = 0;
    virtual TRange CurrentRange() const;
    // A copy of the current token; painting uses TokenSpan instead.
    virtual std::string TokenText() const = 0;
    // The current token in place in the caller's line.
    virtual std::string_view TokenSpan() const = 0;
    virtual THighlighterAttributes* TokenAttribute() const = 0;
    virtual int TokenKind() const = 0;
    virtual int TokenStart() const = 0;
    virtual void NextToken() = 0;
    // lineText is NUL-terminated and stays unchanged while its tokens are
    // read. The line is scanned from the range in force.
    virtual void StartLine(const char* lineText, int lineIndex);
    virtual void ApplyRange(TRange range);
    virtual void ClearRange();
    // The state at the current token's start, none where the walk cannot be
    // resumed there. A walk resumed from it reads every token that the walk
    // from the line's start reads from its byte on, so a token that an empty
    // one at the same byte comes before has none: the walk from the start
    // stood at that byte in the empty token's state. The base never gives one.
    virtual std::optional<TTokenState> TokenState() const;
    // StartLine, but from a state that TokenState gave on this line's text,
    // or on a text whose bytes up to the state's byte were the same; the
    // current token is then the one that started there. No range needs
    // applying first.
    virtual void ResumeLine(const char* lineText, int lineIndex, const TTokenState& state);

    // Read by nothing: a disabled highlighter colours like an enabled one.
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool enabled) { fEnabled = enabled; }

    // Every editing area that uses this highlighter adds one handler, called
    // with the highlighter whenever one of its attributes changes.
    void AddChangeHandler(THandlerKey key, TChangeHandler handler);
    void RemoveChangeHandler(THandlerKey key);

    // Reads tokens up to the line's end; CurrentRange then gives the range
    // the next line starts in. A highlighter may do it without producing
    // the tokens it passes.
    virtual void SkipToLineEnd();
    // Reads on from the current token while it is not the line's end and
    // ends at or before byte, so that the current token is the first one
    // reaching past byte, or the line's end. Painting a stretch far along a
    // long line skips what lies before it with this.
    virtual void SkipTokensBefore(int byte);

  protected:
    // Takes ownership. A display name already present, letter case ignored,
    // throws EStringListError and the attribute is freed, not added.
    THighlighterAttributes* RegisterAttribute(std::unique_ptr<THighlighterAttributes> attribute);
    // Hooks every attribute to handler and makes its current values the saved
    // ones; a constructor calls it once its attributes are set up.
    void ConnectAttributes(const THighlighterAttributes::TChangeHandler& handler);
    void NotifyAttributeChange(THighlighterAttributes& attribute);

  private:
    struct TNamedAttribute {
        std::string Name;
        std::unique_ptr<THighlighterAttributes> Attribute;
    };

    std::vector<TNamedAttribute> fAttributeList;
    THandlerList<TCustomHighlighter&> fChangeHandlers;
    bool fEnabled = false;
    std::string fDefaultFilter;
};
