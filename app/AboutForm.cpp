#include "AboutForm.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "ArialFont.h"
#include "ScreenCentre.h"

TForm2* Form2 = nullptr;

namespace {

// The picture's size in pixels of the window, whatever the screen's density.
constexpr QSize PictureSize(128, 258);

constexpr QRgb Navy = qRgb(0, 0, 128);
constexpr QRgb Gray = qRgb(128, 128, 128);
constexpr QRgb Green = qRgb(0, 128, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);

struct TArial {
    int PixelSize;
    bool Bold;
};

// A label at its place; without a font or a colour of its own it shows in
// the window's.
struct TLabelEntry {
    QLabel* TForm2::*Field;
    QPoint Place;
    const char* Text;
    std::optional<TArial> Font;
    std::optional<QRgb> Colour;
};

const TLabelEntry LabelEntries[] = {
    {&TForm2::Label1, {152, 16}, "Velmora 2009", TArial{21, false}, Navy},
    {&TForm2::Label10, {152, 243}, "www.velmora.example", {}, Blue},
    {&TForm2::Label2, {152, 48}, "Программа для быстрого редактирования", {}, {}},
    {&TForm2::Label3, {152, 64}, "html файлов, а также их сохранения.", {}, {}},
    {&TForm2::Label4, {328, 21}, "Beta 1", TArial{15, true}, Gray},
    {&TForm2::Label5, {152, 104}, "Создатели:", {}, Green},
    {&TForm2::Label6, {152, 120}, "Программирование и дизайн:", {}, Navy},
    {&TForm2::Label7, {152, 136}, "Команда Velmora", {}, {}},
    {&TForm2::Label8, {152, 160}, "Срочная помощь:", {}, Navy},
    {&TForm2::Label9, {152, 176}, "Команда Velmora", {}, {}},
};

// Plain text that ignores the mouse: the web site address is no link.
QLabel* MakeLabel(QWidget* parent, const TLabelEntry& entry) {
    auto* label = new QLabel(QString::fromUtf8(entry.Text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    if (entry.Font) label->setFont(ArialFont(entry.Font->PixelSize, entry.Font->Bold));
    if (entry.Colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(*entry.Colour));
        label->setPalette(palette);
    }
    label->move(entry.Place);
    label->adjustSize();
    return label;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("О Программе"));
    // The window's own font, which labels without one use: Arial's widths at
    // 12 pixels give the labels the sizes they were laid out for, so the
    // longest line still ends inside the window.
    setFont(ArialFont(12, false));
    resize(409, 270);
    BuildButton();
    BuildPicture();
    BuildLabels();
    new TScreenCentring(*this);
}

void TForm2::BuildButton() {
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setGeometry(320, 234, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    Button1->setFocus();
}

// Drawn unscaled from the top-left corner: the picture is two rows taller
// than its control, and those rows are cut off. A screen of two device
// pixels a pixel gets the picture drawn at twice the size, about@2x.png,
// which the icon finds beside it, rather than the small one enlarged.
void TForm2::BuildPicture() {
    Image1 = new QLabel(this);
    Image1->setGeometry(8, 8, 130, 256);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(
        QIcon(QStringLiteral(":/about.png")).pixmap(PictureSize, devicePixelRatioF()));
}

void TForm2::BuildLabels() {
    for (const TLabelEntry& entry : LabelEntries) this->*entry.Field = MakeLabel(this, entry);
}

// Closing a modal window ends its modal loop: the caller's exec returns and
// the main window takes input again.
void TForm2::Button1Click() { close(); }
