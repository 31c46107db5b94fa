#pragma once

#include <cstdint>
#include <initializer_list>

// Colours as the highlighter hands them to painting: 0x00BBGGRR, or one of the
// symbolic values below that the editing area resolves itself.
using TGraphicsColor = std::uint32_t;

// No colour of its own: the editing area's colour shows through.
constexpr TGraphicsColor clNone = 0x1FFFFFFF;

constexpr TGraphicsColor clBlack = 0x000000;
constexpr TGraphicsColor clRed = 0x0000FF;
constexpr TGraphicsColor clLime = 0x00FF00;
constexpr TGraphicsColor clYellow = 0x00FFFF;
constexpr TGraphicsColor clGreen = 0x008000;
constexpr TGraphicsColor clNavy = 0x800000;
constexpr TGraphicsColor clBlue = 0xFF0000;
constexpr TGraphicsColor clGray = 0x808080;
constexpr TGraphicsColor clSilver = 0xC0C0C0;

// Desktop colours carry the high bit and a palette role in the low byte, so no
// RGB value can be mistaken for one; the editing area looks the role up in the
// desktop palette when it paints.
constexpr TGraphicsColor SystemColorFlag = 0x80000000;
constexpr TGraphicsColor clWindow = SystemColorFlag | 5;
constexpr TGraphicsColor clWindowText = SystemColorFlag | 8;
constexpr TGraphicsColor clHighlight = SystemColorFlag | 13;
constexpr TGraphicsColor clHighlightText = SystemColorFlag | 14;
constexpr TGraphicsColor clBtnFace = SystemColorFlag | 15;

enum TFontStyle : std::uint32_t { fsBold = 0, fsItalic = 1, fsStrikeOut = 2, fsUnderline = 3 };

// A set of font styles, one bit per TFontStyle.
class TFontStyles {
  public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
        for (TFontStyle style : styles) fBits |= Bit(style);
    }

    constexpr bool Contains(TFontStyle style) const { return (fBits & Bit(style)) != 0; }
    constexpr bool operator==(const TFontStyles&) const = default;

  private:
    static constexpr std::uint32_t Bit(TFontStyle style) { return 1u << style; }

    std::uint32_t fBits = 0;
};
