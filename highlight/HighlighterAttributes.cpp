/*
 * Stores the colours and style of one attribute and signals after a new value is in place, so a
 * handler reads the new state. The setters and CopyFrom let the result of Replace decide whether
 * to signal; SaveDefaults copies the current values without signalling.
 */
#include "HighlighterAttributes.h"

THighlighterAttributes::THighlighterAttributes(std::string displayName)
    : fDisplayName(std::move(displayName)) {}

template <class T>
bool THighlighterAttributes::Replace(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

void THighlighterAttributes::SetBackground(TGraphicsColor color) {
    if (Replace(fBackground, color)) SignalChange();
}

void THighlighterAttributes::SetForeground(TGraphicsColor color) {
    if (Replace(fForeground, color)) SignalChange();
}

void THighlighterAttributes::SetStyle(TFontStyles style) {
    if (Replace(fStyle, style)) SignalChange();
}

void THighlighterAttributes::SaveDefaults() {
    fSavedBackground = fBackground;
    fSavedForeground = fForeground;
    fSavedStyle = fStyle;
}

void THighlighterAttributes::SignalChange() {
    if (ChangeHandler) ChangeHandler(*this);
}

void THighlighterAttributes::CopyFrom(const TPersistent* source) {
    const auto* attributes = dynamic_cast<const THighlighterAttributes*>(source);
    if (!attributes) AssignError(source);
    fDisplayName = attributes->fDisplayName;
    bool changed = Replace(fBackground, attributes->fBackground);
    // Replace comes first so that it runs even when changed is already true; the other way round,
    // a new background would keep the foreground from being copied.
    changed = Replace(fForeground, attributes->fForeground) || changed;
    changed = Replace(fStyle, attributes->fStyle) || changed;
    if (changed) SignalChange();
}
