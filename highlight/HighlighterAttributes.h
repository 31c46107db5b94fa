#pragma once

#include <functional>
#include <string>

#include "Graphics.h"
#include "Persistent.h"

// The colours and font style in which a highlighter paints one kind of token,
// under a display name that is its key in the highlighter.
class THighlighterAttributes : public TPersistent {
  public:
    using TChangeHandler = std::function<void(THighlighterAttributes&)>;

    explicit THighlighterAttributes(std::string displayName);

    std::string ClassName() const override { return "THighlighterAttributes"; }

    // Copies the display name, and colours and style where they differ;
    // signals once when any of them changed.
    void CopyFrom(const TPersistent* source) override;

    // Each setter signals only when the value really changes.
    TGraphicsColor Background() const { return fBackground; }
    void SetBackground(TGraphicsColor color);
    TGraphicsColor Foreground() const { return fForeground; }
    void SetForeground(TGraphicsColor color);
    TFontStyles Style() const { return fStyle; }
    void SetStyle(TFontStyles style);

    const std::string& DisplayName() const { return fDisplayName; }

    // The values as they stood at the last SaveDefaults: a form description
    // stores only what differs from them.
    TGraphicsColor SavedBackground() const { return fSavedBackground; }
    TGraphicsColor SavedForeground() const { return fSavedForeground; }
    TFontStyles SavedStyle() const { return fSavedStyle; }
    void SaveDefaults();

    // Told of every change of colour or style; none at creation.
    TChangeHandler ChangeHandler;

    virtual void SignalChange();

  private:
    // Stores value into field and reports whether it was different.
    template <class T>
    static bool Replace(T& field, T value);

    TGraphicsColor fBackground = clNone;
    TGraphicsColor fSavedBackground = 0;
    TGraphicsColor fForeground = clNone;
    TGraphicsColor fSavedForeground = 0;
    std::string fDisplayName;
    TFontStyles fStyle;
    TFontStyles fSavedStyle;
};
