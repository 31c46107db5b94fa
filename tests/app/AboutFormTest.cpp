/*
 * Holds the about window to its exact look: label places, texts, fonts and colours, the picture's
 * pixels, and the ways it closes. The tests build a TProgram first and only then reach the window
 * through Form2. A single table of labels drives both the look test and the overlap test. The
 * closing test opens the window from the main window's menu and does its checks inside the modal
 * loop, while the others read it without opening it.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <optional>

#include "AboutForm.h"
#include "ArialFont.h"
#include "ModalAnswer.h"
#include "ProgramFixture.h"

namespace {

struct LabelCase {
    // A pointer to member, because the table is built before any test has made its windows; each
    // test resolves it against the current Form2.
    QLabel* TForm2::*Field;
    const char* Name;
    QPoint Place;
    QString Text;
    std::optional<int> ArialPixels;  // none: the window's font
    // Read only where ArialPixels is set; the other rows are compared with the window's whole
    // font, boldness included.
    bool Bold;
    std::optional<QRgb> Colour;  // none: the window's text colour
};

const QRgb Navy = qRgb(0, 0, 128);

const LabelCase Labels[] = {
    {&TForm2::Label1, "Label1", {152, 16}, QStringLiteral("Velmora 2009"), 21, false, Navy},
    {&TForm2::Label4, "Label4", {328, 21}, QStringLiteral("Beta 1"), 15, true, qRgb(128, 128, 128)},
    {&TForm2::Label2,
     "Label2",
     {152, 48},
     QStringLiteral("Программа для быстрого редактирования"),
     {},
     false,
     {}},
    {&TForm2::Label3,
     "Label3",
     {152, 64},
     QStringLiteral("html файлов, а также их сохранения."),
     {},
     false,
     {}},
    {&TForm2::Label5,
     "Label5",
     {152, 104},
     QStringLiteral("Создатели:"),
     {},
     false,
     qRgb(0, 128, 0)},
    {&TForm2::Label6,
     "Label6",
     {152, 120},
     QStringLiteral("Программирование и дизайн:"),
     {},
     false,
     Navy},
    {&TForm2::Label7, "Label7", {152, 136}, QStringLiteral("Команда Velmora"), {}, false, {}},
    {&TForm2::Label8, "Label8", {152, 160}, QStringLiteral("Срочная помощь:"), {}, false, Navy},
    {&TForm2::Label9, "Label9", {152, 176}, QStringLiteral("Команда Velmora"), {}, false, {}},
    {&TForm2::Label10,
     "Label10",
     {152, 243},
     QStringLiteral("www.velmora.example"),
     {},
     false,
     qRgb(0, 0, 255)},
};

TEST(AboutWindow, EveryLabelSitsAtItsPlaceWithItsTextFontAndColour) {
    TProgram program;
    for (const LabelCase& c : Labels) {
        SCOPED_TRACE(c.Name);
        const QLabel& label = *(Form2->*c.Field);
        EXPECT_EQ(label.parentWidget(), Form2);
        EXPECT_EQ(label.pos(), c.Place);
        EXPECT_EQ(label.text(), c.Text);
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
        // Sized to its text, as a label is: nothing is cut off.
        EXPECT_EQ(label.size(), label.sizeHint());
        if (c.ArialPixels) {
            // QFontInfo names the family really used for drawing, while font().family() would only
            // repeat the one asked for.
            EXPECT_EQ(QFontInfo(label.font()).family(), QLatin1String(ArialSubstitute));
            EXPECT_EQ(label.font().pixelSize(), *c.ArialPixels);
            EXPECT_EQ(label.font().bold(), c.Bold);
        } else {
            EXPECT_EQ(label.font(), Form2->font());
        }
        const QColor expected =
            c.Colour ? QColor(*c.Colour) : Form2->palette().color(QPalette::WindowText);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), expected);
    }
}

// Every label ends inside the window and clear of the picture, the button
// and every other label.
TEST(AboutWindow, LabelsFitTheWindowWithoutOverlapping) {
    TProgram program;
    // geometry() is in the parent's coordinates, so for direct children of Form2 these areas
    // compare with each other and with Form2->rect().
    std::vector<std::pair<const char*, QRect>> areas = {{"Image1", Form2->Image1->geometry()},
                                                        {"Button1", Form2->Button1->geometry()}};
    for (const LabelCase& c : Labels) areas.emplace_back(c.Name, (Form2->*c.Field)->geometry());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(areas[i].first);
        EXPECT_TRUE(Form2->rect().contains(areas[i].second));
        // Starting after i tests each pair once. The picture fills x 8 to 137, clear of the labels
        // that start at 152; Label10, at y 243 beside the button at x 320, may be at most 168
        // wide.
        for (std::size_t j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(areas[i].second.intersects(areas[j].second)) << areas[j].first;
    }
}

TEST(AboutWindow, WebSiteLabelIsPlainTextThatTakesNoClick) {
    TProgram program;
    EXPECT_EQ(Form2->Label10->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_FALSE(Form2->Label10->openExternalLinks());
    EXPECT_EQ(Form2->Label10->textFormat(), Qt::PlainText);
}

TEST(AboutWindow, HasItsCaptionSizeAndButton) {
    TProgram program;
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("О Программе"));
    EXPECT_EQ(Form2->size(), QSize(409, 270));
    EXPECT_EQ(QFontInfo(Form2->font()).family(), QLatin1String(ArialSubstitute));
    EXPECT_EQ(Form2->font().pixelSize(), 12);
    EXPECT_TRUE(Form2->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(Form2->Button1->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(Form2->Button1->geometry(), QRect(320, 234, 75, 25));
}

TEST(AboutWindow, PictureIsDrawnUnscaledFromTheTopLeftWithItsBottomRowsCutOff) {
    TProgram program;
    EXPECT_EQ(Form2->Image1->geometry(), QRect(8, 8, 130, 256));
    const QImage picture(QStringLiteral(":/about.png"));
    ASSERT_EQ(picture.size(), QSize(128, 258));
    const QImage shown = Form2->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(130, 256));
    // The 128 by 258 picture lies in a 130 by 256 label: the two spare columns on the right are
    // left out, and the picture's last two rows have no place to show.
    EXPECT_EQ(shown.copy(0, 0, 128, 256),
              picture.copy(0, 0, 128, 256).convertToFormat(QImage::Format_RGB32));
}

// Both ways of closing end the modal loop and hide the window; the next
// showing has the same content, focused on the button and centred again,
// even when the window was moved away before it closed.
TEST(AboutWindow, ClosesByButtonOrTitleBarAndShowsAgainTheSame) {
    TProgram program;
    program.Main().show();
    // The order counts: the first round leaves the window at 0,0, so the second round's centre
    // check shows that it is centred anew.
    const std::pair<const char*, std::function<void()>> closings[] = {
        {"button",
         [] {
             Form2->move(0, 0);
             Form2->Button1->click();
         }},
        {"title bar", [] { Form2->windowHandle()->close(); }},
        {"button again", [] { QTest::keyClick(Form2->Button1, Qt::Key_Space); }},
    };
    for (const auto& [name, closeWindow] : closings) {
        SCOPED_TRACE(name);
        // Set up before the menu command, which does not return until the modal window closes. The
        // init capture makes a copy, since C++17 lambdas cannot capture a structured binding by
        // name.
        TModalAnswer answer([closeWindow = closeWindow](QWidget& modal) {
            EXPECT_EQ(&modal, Form2);
            EXPECT_EQ(Form2->focusWidget(), Form2->Button1);
            EXPECT_EQ(Form2->Label1->text(), QStringLiteral("Velmora 2009"));
            const QPoint screenCentre = Form2->screen()->availableGeometry().center();
            // The length adds both offsets, so one pixel of rounding in x or in y passes and one
            // in both does not.
            EXPECT_LE((Form2->frameGeometry().center() - screenCentre).manhattanLength(), 1);
            closeWindow();
        });
        program.Main().MenuItem8->trigger();
        // The checks above run only if a modal window appears, so a command that opens nothing has
        // to fail here.
        EXPECT_TRUE(answer.Answered());
        EXPECT_FALSE(Form2->isVisible());
        EXPECT_EQ(LinesOf(program.Lines()), std::vector<std::string>{"EditArea1"});
    }
}

}  // namespace

namespace {

// The picture keeps its size in the window; at two device pixels a pixel
// its pixels come from the picture drawn twice as large, not the small one
// enlarged. A second run of this test has QT_SCALE_FACTOR=2.
TEST(AboutWindow, ThePictureKeepsItsSizeAndTakesTheScreensDensity) {
    TProgram program;
    const bool dense = Form2->devicePixelRatioF() >= 2;
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        // Without this the run with the scale factor could quietly fall back to the small picture
        // and pass.
        ASSERT_TRUE(dense) << "the scale factor must make the screen dense";
    }
    const QPixmap shown = Form2->Image1->pixmap();
    // Pixels divided by the device pixel ratio: at ratio 2, 256 by 516 pixels still count as 128
    // by 258.
    EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(128, 258));
    const QImage drawn(dense ? QStringLiteral(":/about@2x.png") : QStringLiteral(":/about.png"));
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32),
              drawn.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
