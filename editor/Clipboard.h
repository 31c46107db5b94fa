#pragma once

#include <QClipboard>
#include <QMimeData>
#include <memory>

#include "ClipboardText.h"

// The MIME types that carry the bytes and the shape. Other programs get the
// bytes as UTF-8 text with stray bytes replaced, and their text pastes as
// plain text.
constexpr const char* ByteMimeType = "application/x-velmora-line-bytes";
constexpr const char* ShapeMimeType = "application/x-velmora-selection-mode";

// Our text on a clipboard, in every format we offer: a paste in this program
// takes the bytes themselves, and they are copied, or turned into UTF-16
// text, only when another program or Qt asks for a format.
class TOfferedText : public QMimeData {
  public:
    virtual TSelectionMode Shape() const = 0;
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
