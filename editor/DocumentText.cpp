#include "DocumentText.h"

std::string DocumentBytes(const QString& text, TTextEncoding encoding) {
    const QByteArray utf8 = text.toUtf8();
    return EncodeUtf8(encoding, std::string_view(utf8.constData(), utf8.size()));
}

QString DocumentText(std::string_view bytes, TTextEncoding encoding) {
    // A UTF-8 document's bytes are what Qt reads: a whole file on the
    // clipboard is not copied once more on its way to another program.
    if (!IsSingleByte(encoding))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string utf8 = DecodeToUtf8(encoding, bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
