#pragma once

#include <QComboBox>
#include <optional>

#include "TextEncoding.h"

// The "Кодировка" list of the file dialogs: every encoding the editor knows,
// by the name people know it by, led in the Open dialog by
// "Автоопределение", which leaves the encoding to the file's bytes.
class TEncodingChooser : public QComboBox {
  public:
    TEncodingChooser(bool offerDetection, QWidget* parent);

    // Nothing stands for Автоопределение.
    std::optional<TTextEncoding> Choice() const;
    // Nothing selects Автоопределение where it is offered.
    void SetChoice(std::optional<TTextEncoding> encoding);
};

// The encoding's name as the chooser shows it, such as "Windows-1251".
QString ShownEncodingName(TTextEncoding encoding);
