/*
 * Fills a combo box with encodings, each entry carrying its encoding's number as item data, and
 * turns the current entry back into an encoding. Reading and selecting both go by that data and
 * not by row, so the optional detection entry can shift the rows without changing what they mean.
 */
#include "EncodingChooser.h"

#include <QVariant>

namespace {

// An entry's data: the encoding as a number, or this for
// Автоопределение.
constexpr int Detection = -1;

int EntryData(std::optional<TTextEncoding> encoding) {
    return encoding ? static_cast<int>(*encoding) : Detection;
}

}  // namespace

QString ShownEncodingName(TTextEncoding encoding) {
    switch (encoding) {
        case TTextEncoding::Utf8:
            return QStringLiteral("UTF-8");
        case TTextEncoding::Windows1251:
            return QStringLiteral("Windows-1251");
        case TTextEncoding::Koi8R:
            return QStringLiteral("KOI8-R");
        case TTextEncoding::Cp866:
            return QStringLiteral("CP866");
        case TTextEncoding::Iso8859_5:
            return QStringLiteral("ISO-8859-5");
        case TTextEncoding::Windows1252:
            return QStringLiteral("Windows-1252");
    }
    // A value that matches no case gives an empty name. With no default label, a compiler can warn
    // when a new encoding lacks its case.
    return {};
}

TEncodingChooser::TEncodingChooser(bool offerDetection, QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("encodingChooser"));
    if (offerDetection) addItem(QStringLiteral("Автоопределение"), Detection);
    for (const TTextEncoding encoding : AllEncodings)
        addItem(ShownEncodingName(encoding), EntryData(encoding));
}

std::optional<TTextEncoding> TEncodingChooser::Choice() const {
    const int entry = currentData().toInt();
    if (entry == Detection) return std::nullopt;
    return static_cast<TTextEncoding>(entry);
}

void TEncodingChooser::SetChoice(std::optional<TTextEncoding> encoding) {
    // findData gives -1 for an entry that is not in the list, as for detection in a chooser built
    // without it; the current choice then stays.
    const int entry = findData(EntryData(encoding));
    if (entry >= 0) setCurrentIndex(entry);
}
