#include "Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

constexpr const char* ColumnShape = "column";
constexpr const char* LineShape = "line";

// Text from other programs may end its lines with CR LF or CR.
std::string WithLineFeeds(const QByteArray& text) {
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            bytes += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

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
    if (mime->hasText()) return TClipboardText{WithLineFeeds(mime->text().toUtf8()), smNormal};
    return std::nullopt;
}
