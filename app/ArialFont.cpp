/*
 * Names the substitute for Arial first and only then builds the font, sized in pixels so that the
 * screen's DPI does not alter it.
 */
#include "ArialFont.h"

#include "FontSubstitute.h"

QFont ArialFont(int pixelSize, bool bold) {
    SubstituteLiberation(QStringLiteral("Arial"), QLatin1String(ArialSubstitute));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    font.setFixedPitch(false);
    return font;
}
