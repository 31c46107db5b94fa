/*
 * Loads four faces of a Liberation family and registers the substitution, once per requested
 * family.
 */
#include "FontSubstitute.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void SubstituteLiberation(const QString& family, const QString& liberationFamily) {
    // A few families at most: a list does.
    static QStringList substituted;
    if (substituted.contains(family)) return;
    // Noted before loading, so files that fail to load are not tried again.
    substituted.append(family);
    // "Liberation Mono" becomes "LiberationMono", as in LiberationMono-Bold.ttf.
    const QString fileStem = QString(liberationFamily).remove(QLatin1Char(' '));
    for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"})
        QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/liberation/%1-%2.ttf")
                .arg(fileStem, QLatin1String(face)));
    QFont::insertSubstitution(family, liberationFamily);
}
