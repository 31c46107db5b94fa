/*
 * Keeps what highlighters have in common: an attribute list sorted by name, the change handlers,
 * the filter and the enabled flag. RegisterAttribute fills the list and ConnectAttributes then
 * hooks what is in it, so an attribute registered later stays unhooked until another call.
 * NotifyAttributeChange passes a change on to the added handlers. The token walk has only neutral
 * defaults here, while the two skipping loops drive it through the virtual calls a derived class
 * supplies.
 */
#include "Highlighter.h"

#include <algorithm>
#include <stdexcept>

#include "Errors.h"

namespace {

// Folds only A to Z, so other bytes, such as those of accented letters, must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return LowerAscii(x) < LowerAscii(y);
    });
}

}  // namespace

TCustomHighlighter::TCustomHighlighter(TComponent* owner) : TComponent(owner) {}

// The attributes go with the list, before the component base tells anyone
// that the highlighter is gone.
TCustomHighlighter::~TCustomHighlighter() = default;

void TCustomHighlighter::CopyFrom(const TPersistent* source) {
    const auto* highlighter = dynamic_cast<const TCustomHighlighter*>(source);
    if (!highlighter) AssignError(source);
    // Names are compared with case here, though registration ignores it. Each differing attribute
    // signals on its own, so a connected handler can run several times before the filter and flag
    // below are copied.
    for (const TNamedAttribute& own : fAttributeList)
        for (const TNamedAttribute& theirs : highlighter->fAttributeList)
            if (own.Attribute->DisplayName() == theirs.Attribute->DisplayName())
                own.Attribute->CopyFrom(theirs.Attribute.get());
    SetDefaultFilter(highlighter->DefaultFilter());
    fEnabled = highlighter->fEnabled;
}

int TCustomHighlighter::AttributeCount() const { return static_cast<int>(fAttributeList.size()); }

THighlighterAttributes* TCustomHighlighter::AttributeAt(int index) const {
    if (index < 0 || index >= AttributeCount()) return nullptr;
    return fAttributeList[index].Attribute.get();
}

std::string TCustomHighlighter::DefaultFilter() const { return fDefaultFilter; }

TCharSet TCustomHighlighter::IdentifierChars() const {
    TCharSet chars;
    // '!' is 33, so control bytes and the blank stay out and the 223 bytes from there to 255 are
    // in.
    for (int code = '!'; code <= 255; ++code) chars.set(code);
    return chars;
}

void TCustomHighlighter::SetDefaultFilter(std::string filter) {
    fDefaultFilter = std::move(filter);
}

std::string TCustomHighlighter::LanguageName() const { return "<Unknown>"; }

TRange TCustomHighlighter::CurrentRange() const { return 0; }

void TCustomHighlighter::StartLine(const char*, int) {}

void TCustomHighlighter::ApplyRange(TRange) {}

void TCustomHighlighter::ClearRange() {}

std::optional<TTokenState> TCustomHighlighter::TokenState() const { return std::nullopt; }

void TCustomHighlighter::ResumeLine(const char*, int, const TTokenState&) {
    // Only a state this highlighter gave can be resumed, and the base gives none.
    throw std::logic_error(ClassName() + " has no token states to resume from");
}

void TCustomHighlighter::AddChangeHandler(THandlerKey key, TChangeHandler handler) {
    fChangeHandlers.Add(key, std::move(handler));
}

void TCustomHighlighter::RemoveChangeHandler(THandlerKey key) { fChangeHandlers.Remove(key); }

void TCustomHighlighter::SkipToLineEnd() {
    while (!AtLineEnd()) NextToken();
}

// For byte 5, a token over bytes 2 to 4 ends at 5 and is passed, as is an empty one at 5; a token
// over bytes 4 to 6 stays current.
void TCustomHighlighter::SkipTokensBefore(int byte) {
    while (!AtLineEnd() && TokenStart() + static_cast<int>(TokenSpan().size()) <= byte) NextToken();
}

THighlighterAttributes* TCustomHighlighter::RegisterAttribute(
    std::unique_ptr<THighlighterAttributes> attribute) {
    const std::string& name = attribute->DisplayName();
    const auto place = std::lower_bound(fAttributeList.begin(), fAttributeList.end(), name,
                                        [](const TNamedAttribute& entry, const std::string& key) {
                                            return LessIgnoringCase(entry.Name, key);
                                        });
    // The place found is the first entry not less than name, so if name is not less than it
    // either, the two are equal: "comment" collides with "Comment".
    if (place != fAttributeList.end() && !LessIgnoringCase(name, place->Name))
        throw EStringListError("String list does not allow duplicates");
    // Taken before the move below leaves attribute null.
    THighlighterAttributes* registered = attribute.get();
    fAttributeList.insert(place, {name, std::move(attribute)});
    return registered;
}

void TCustomHighlighter::ConnectAttributes(const THighlighterAttributes::TChangeHandler& handler) {
    for (auto entry = fAttributeList.rbegin(); entry != fAttributeList.rend(); ++entry) {
        entry->Attribute->ChangeHandler = handler;
        entry->Attribute->SaveDefaults();
    }
}

void TCustomHighlighter::NotifyAttributeChange(THighlighterAttributes&) {
    fChangeHandlers.Call(*this);
}
