#include "ArialFont.h"

#include <QFontDatabase>

namespace {

void RegisterSubstitute() {
    static const bool registered = [] {
        for (const char* face : {"Regular", "Bold"})
            QFontDatabase::addApplicationFont(
                QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-%1.ttf")
                    .arg(QLatin1String(face)));
        QFont::insertSubstitution(QStringLiteral("Arial"), QLatin1String(ArialSubstitute));
        return true;
    }();
    (void)registered;
}

}  // namespace

QFont ArialFont(int pixelSize, bool bold) {
    RegisterSubstitute();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    font.setFixedPitch(false);
    return font;
}
