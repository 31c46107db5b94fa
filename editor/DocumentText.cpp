#include "DocumentText.h"

std::string DocumentBytes(const QString& text, TTextEncoding encoding) {
    const QByteArray utf8 = text.toUtf8();
    return EncodeUtf8(encoding, std::string_view(utf8.constData(), utf8.size()));
}

QString DocumentText(std::string_view bytes, TTextEncoding encoding) {
    const std::string utf8 = DecodeToUtf8(encoding, bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
