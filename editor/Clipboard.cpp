#include "Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "DocumentText.h"

namespace {

constexpr const char* ColumnShape = "column";
constexpr const char* LineShape = "line";
constexpr const char* PlainText = "text/plain";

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

// Our copied text on the clipboard, held once: a paste in this program takes
// the very bytes, and the bytes are copied, or turned into UTF-16 text, only
// when another program or Qt asks for a format.
class TCopiedText final : public QMimeData {
  public:
    explicit TCopiedText(std::shared_ptr<const TClipboardText> text) : fText(std::move(text)) {}

    const std::shared_ptr<const TClipboardText>& Text() const { return fText; }

    QStringList formats() const override {
        QStringList names{QLatin1String(ByteMimeType), QLatin1String(PlainText)};
        if (fText->Shape != smNormal) names.append(QLatin1String(ShapeMimeType));
        if (IsSingleByte(fText->Encoding)) names.append(QLatin1String(EncodingMimeType));
        return names;
    }

    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

  protected:
    // Plain text is the bytes as UTF-8, which QMimeData turns into a string
    // for whoever asks for one, stray bytes replaced; bytes of a single-byte
    // encoding are decoded first.
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        if (mimeType == QLatin1String(PlainText) && IsSingleByte(fText->Encoding))
            return DocumentText(fText->Bytes, fText->Encoding);
        if (mimeType == QLatin1String(ByteMimeType) || mimeType == QLatin1String(PlainText))
            return QByteArray(fText->Bytes.data(), static_cast<qsizetype>(fText->Bytes.size()));
        if (mimeType == QLatin1String(ShapeMimeType) && fText->Shape != smNormal)
            return QByteArray(fText->Shape == smColumn ? ColumnShape : LineShape);
        if (mimeType == QLatin1String(EncodingMimeType) && IsSingleByte(fText->Encoding))
            return QByteArray(EncodingName(fText->Encoding).data(),
                              static_cast<qsizetype>(EncodingName(fText->Encoding).size()));
        return {};
    }

  private:
    std::shared_ptr<const TClipboardText> fText;
};

}  // namespace

void CopyToClipboard(TClipboardText text) {
    QApplication::clipboard()->setMimeData(
        new TCopiedText(std::make_shared<const TClipboardText>(std::move(text))));
}

std::shared_ptr<const TClipboardText> ClipboardText() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime) return nullptr;
    if (const auto* copied = dynamic_cast<const TCopiedText*>(mime)) return copied->Text();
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
