#include "FontSubstitute.h"

#include <QFont>
#include <QFontDatabase>
#include <QSet>

void SubstituteLiberation(const QString& family, const QString& liberationFamily) {
    static QSet<QString> substituted;
    if (substituted.contains(family)) return;
    substituted.insert(family);
    const QString fileStem = QString(liberationFamily).remove(QLatin1Char(' '));
    for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"})
        QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/liberation/%1-%2.ttf").arg(fileStem, QLatin1String(face)));
    QFont::insertSubstitution(family, liberationFamily);
}
