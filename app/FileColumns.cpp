#include "FileColumns.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <algorithm>
#include <iterator>

namespace {

QString FolderType() { return QStringLiteral("Папка"); }

// In the units a Russian desktop writes, counted in powers of 1024 as the
// file system's blocks are: "512 Б", "2,0 КБ". Qt's own Russian forms either
// keep the English units or decline "байт" wrongly.
QString ShownSize(qint64 bytes) {
    static const char* const Units[] = {"Б", "КБ", "МБ", "ГБ", "ТБ"};
    double amount = static_cast<double>(bytes);
    std::size_t unit = 0;
    for (; amount >= 1024 && unit + 1 < std::size(Units); ++unit) amount /= 1024;
    return QStringLiteral("%1 %2").arg(QLocale().toString(amount, 'f', unit == 0 ? 0 : 1),
                                       QString::fromUtf8(Units[unit]));
}

// The widest of texts in metrics, with room for the cell's margins and the
// header's sort arrow.
int WidthFor(const QFontMetrics& metrics, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest + metrics.averageCharWidth() * 4;
}

// The types a page's folder mostly holds; a rarer, longer one may be cut.
QStringList CommonTypeNames() {
    static const char* const Names[] = {"text/html", "text/plain",
                                        "text/css",  "application/javascript",
                                        "image/png", "image/svg+xml"};
    QStringList types{FolderType()};
    const QMimeDatabase mime;
    for (const char* name : Names)
        types.append(mime.mimeTypeForName(QLatin1String(name)).comment());
    return types;
}

}  // namespace

QVariant TFileColumns::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
        case SizeColumn:
            if (files->isDir(source)) return QString();
            return ShownSize(files->size(source));
        case TypeColumn:
            if (files->isDir(source)) return FolderType();
            break;
        case DateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
    }
    return QIdentityProxyModel::data(index, role);
}

void FitFileColumns(QHeaderView& header) {
    const QFontMetrics metrics = header.fontMetrics();
    const QLocale locale;
    const auto title = [&header](int column) {
        return header.model()->headerData(column, Qt::Horizontal).toString();
    };
    const qint64 largeSize = qint64{1023} * 1024 * 1024;
    const QDateTime wideDate(QDate(2000, 12, 28), QTime(23, 58));
    header.resizeSection(
        TFileColumns::SizeColumn,
        WidthFor(metrics, {title(TFileColumns::SizeColumn), ShownSize(largeSize)}));
    header.resizeSection(TFileColumns::TypeColumn,
                         WidthFor(metrics, CommonTypeNames() << title(TFileColumns::TypeColumn)));
    header.resizeSection(TFileColumns::DateColumn,
                         WidthFor(metrics, {title(TFileColumns::DateColumn),
                                            locale.toString(wideDate, QLocale::ShortFormat)}));
    // The name takes whatever the dialog's width leaves.
    header.setStretchLastSection(false);
    header.setSectionResizeMode(TFileColumns::NameColumn, QHeaderView::Stretch);
}
