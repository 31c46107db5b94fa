/*
 * Registers the substitute first, so "courier" already has its Liberation files loaded when the
 * font is built.
 */
#include "EditFont.h"

#include "FontSubstitute.h"

QFont CourierFont() {
    SubstituteLiberation(QStringLiteral("courier"), QLatin1String(CourierSubstitute));
    QFont font(QStringLiteral("courier"));
    font.setPixelSize(16);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}
