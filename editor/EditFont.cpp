#include "EditFont.h"

#include <QFontDatabase>

namespace {

void RegisterSubstitute() {
    static const bool registered = [] {
        for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"})
            QFontDatabase::addApplicationFont(
                QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationMono-%1.ttf")
                    .arg(QLatin1String(face)));
        QFont::insertSubstitution(QStringLiteral("courier"), QLatin1String(CourierSubstitute));
        return true;
    }();
    (void)registered;
}

}  // namespace

QFont CourierFont() {
    RegisterSubstitute();
    QFont font(QStringLiteral("courier"));
    font.setPixelSize(16);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}
