/*
 * Puts copied text on the clipboard as an object that makes each format when asked, and reads a
 * paste back from the richest source there is. A paste from this program shares the text held by
 * that object; otherwise the bytes with their shape and encoding are read, and plain text comes
 * last.
 */
#include "Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "DocumentText.h"

namespace {

constexpr const char* ColumnShape = "column";
constexpr const char* LineShape = "line";
constexpr const char* PlainText = "text/plain";

// A label that names no known encoding is taken as UTF-8, in keeping with formats(), which offers
// one only for single-byte encodings.
TTextEncoding EncodingOf(const QMimeData& mime) {
    const QByteArray name = mime.data(QLatin1String(EncodingMimeType));
    return EncodingOfLabel(std::string_view(name.constData(), name.size()))
        .value_or(TTextEncoding::Utf8);
}

TSelectionMode ShapeOf(const QMimeData& mime) {
    const QByteArray shape = mime.data(QLatin1String(ShapeMimeType));
    if (shape == ColumnShape) return smColumn;
    if (shape == LineShape) return smLine;
    return smNormal;
}

// Our copied text on the clipboard, held once.
class TCopiedText final : public TOfferedText {
  public:
    explicit TCopiedText(std::shared_ptr<const TClipboardText> text) : fText(std::move(text)) {}

    TSelectionMode Shape() const override { return fText->Shape; }
    TTextEncoding Encoding() const override { return fText->Encoding; }
    std::shared_ptr<const TClipboardText> Text() const override { return fText; }

  private:
    // Shared ownership keeps the text alive for a paste still using it after the clipboard has
    // moved on to other content.
    std::shared_ptr<const TClipboardText> fText;
};

}  // namespace

QStringList TOfferedText::formats() const {
    QStringList names{QLatin1String(ByteMimeType), QLatin1String(PlainText)};
    // Shape and encoding are offered only when they differ from what a reader assumes without
    // them. retrieveData repeats these conditions, so the two must change together.
    if (Shape() != smNormal) names.append(QLatin1String(ShapeMimeType));
    if (IsSingleByte(Encoding())) names.append(QLatin1String(EncodingMimeType));
    return names;
}

// Plain text is the bytes as UTF-8, which QMimeData turns into a string for
// whoever asks for one, stray bytes replaced; bytes of a single-byte encoding
// are decoded first.
QVariant TOfferedText::retrieveData(const QString& mimeType, QMetaType) const {
    // This has to come before the branch below, which would hand out the raw bytes as plain text:
    // a lone byte 0xE9 is a letter in some single-byte encodings but broken UTF-8.
    if (mimeType == QLatin1String(PlainText) && IsSingleByte(Encoding()))
        return DocumentText(Text()->Bytes, Encoding());
    if (mimeType == QLatin1String(ByteMimeType) || mimeType == QLatin1String(PlainText)) {
        const std::shared_ptr<const TClipboardText> text = Text();
        // QByteArray makes its own copy here, so the data does not depend on how long the text
        // lives.
        return QByteArray(text->Bytes.data(), static_cast<qsizetype>(text->Bytes.size()));
    }
    if (mimeType == QLatin1String(ShapeMimeType) && Shape() != smNormal)
        return QByteArray(Shape() == smColumn ? ColumnShape : LineShape);
    if (mimeType == QLatin1String(EncodingMimeType) && IsSingleByte(Encoding())) {
        const std::string_view name = EncodingName(Encoding());
        return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
    }
    return {};
}

void CopyToClipboard(TClipboardText text) {
    // The clipboard takes ownership of the object and deletes it when it is replaced.
    QApplication::clipboard()->setMimeData(
        new TCopiedText(std::make_shared<const TClipboardText>(std::move(text))));
}

std::shared_ptr<const TClipboardText> ClipboardText(QClipboard::Mode mode) {
    const QMimeData* mime = QApplication::clipboard()->mimeData(mode);
    if (!mime) return nullptr;
    // The cast succeeds only while the clipboard hands back this program's own object, and then
    // nothing is converted or copied.
    if (const auto* offered = dynamic_cast<const TOfferedText*>(mime)) return offered->Text();
    // Asked for before plain text, which would lose the shape and any stray bytes.
    if (mime->hasFormat(QLatin1String(ByteMimeType))) {
        const QByteArray bytes = mime->data(QLatin1String(ByteMimeType));
        return std::make_shared<const TClipboardText>(TClipboardText{
            std::string(bytes.constData(), bytes.size()), ShapeOf(*mime), EncodingOf(*mime)});
    }
    // Other programs may end their lines with CR LF or CR: the editing core
    // reads each as one break.
    if (mime->hasText()) {
        const QByteArray text = mime->text().toUtf8();
        return std::make_shared<const TClipboardText>(
            TClipboardText{std::string(text.constData(), text.size()), smNormal});
    }
    return nullptr;
}
