#pragma once

#include <QClipboard>
#include <QMimeData>
#include <memory>

#include "ClipboardText.h"

// The MIME types that carry the bytes, the shape and the bytes' encoding.
// Other programs get the text as Unicode, stray bytes replaced, and their
// text pastes as plain UTF-8 text.
constexpr const char* ByteMimeType = "application/x-velmora-line-bytes";
constexpr const char* ShapeMimeType = "application/x-velmora-selection-mode";
constexpr const char* EncodingMimeType = "application/x-velmora-encoding";

// Our text on a clipboard, in every format we offer: a paste in this program
// takes the bytes themselves, and they are copied, or turned into UTF-16
// text, only when another program or Qt asks for a format.
class TOfferedText : public QMimeData {
  public:
    virtual TSelectionMode Shape() const = 0;
    virtual TTextEncoding Encoding() const = 0;
    virtual std::shared_ptr<const TClipboardText> Text() const = 0;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override;
};

void CopyToClipboard(TClipboardText text);
// Nothing when the clipboard, or the primary selection, holds no text. Text
// we offered ourselves is shared, not copied again.
std::shared_ptr<const TClipboardText> ClipboardText(QClipboard::Mode mode = QClipboard::Clipboard);
