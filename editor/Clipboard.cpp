#include "Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

constexpr const char* ColumnShape = "column";
constexpr const char* LineShape = "line";

TSelectionMode ShapeOf(const QMimeData& mime) {
    const QByteArray shape = mime.data(QLatin1String(ShapeMimeType));
    if (shape == ColumnShape) return smColumn;
    if (shape == LineShape) return smLine;
    return smNormal;
}

}  // namespace

void CopyToClipboard(const TClipboardText& text) {
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(ByteMimeType), QByteArray(text.Bytes.data(), text.Bytes.size()));
    if (text.Shape != smNormal)
        mime->setData(QLatin1String(ShapeMimeType),
                      text.Shape == smColumn ? ColumnShape : LineShape);
    mime->setText(QString::fromUtf8(text.Bytes.data(), text.Bytes.size()));
    QApplication::clipboard()->setMimeData(mime);
}

std::optional<TClipboardText> ClipboardText() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime) return std::nullopt;
    if (mime->hasFormat(QLatin1String(ByteMimeType))) {
        const QByteArray bytes = mime->data(QLatin1String(ByteMimeType));
        return TClipboardText{std::string(bytes.constData(), bytes.size()), ShapeOf(*mime)};
    }
    // Other programs may end their lines with CR LF or CR: the editing core
    // reads each as one break.
    if (mime->hasText()) {
        const QByteArray text = mime->text().toUtf8();
        return TClipboardText{std::string(text.constData(), text.size()), smNormal};
    }
    return std::nullopt;
}
