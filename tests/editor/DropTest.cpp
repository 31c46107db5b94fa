/*
 * Simulates drags from another program by sending Qt's drag events straight to the area's
 * viewport, and checks what the drop does to the text. DragOver offers the data and reports
 * whether the area takes it; Drop builds on it and then delivers the drop event. Text and web
 * links end up in the lines, a local file goes to the OnFileDropped callback, and an image is
 * refused.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

#include "KeyScript.h"

namespace {

// Drags data from another program over the area to point, and drops it
// there unless told to leave.
bool DragOver(TEditArea& area, QMimeData& data, QPoint point) {
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &enter);
    // A refused enter ends the drag: Qt sends no move or drop to a widget that did not accept it.
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &move);
    return move.isAccepted();
}

void Drop(TEditArea& area, QMimeData& data, QPoint point) {
    // On a refusal ASSERT_TRUE returns from Drop alone; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(DragOver(area, data, point));
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &drop);
}

TEST(OutsideDrops, TextGoesInAtTheDropPointInTheDocumentsEncodingAsOneStep) {
    const struct {
        const char* Name;
        TTextEncoding Encoding;
        std::vector<std::string> Lines;  // before
        TBufferCoord At;
        const char* Dropped;  // UTF-8
        std::vector<std::string> After;
    } cases[] = {
        {"into UTF-8", TTextEncoding::Utf8, {"<p></p>"}, {0, 3}, "жук", {"<p>жук</p>"}},
        {"into Windows-1251",
         TTextEncoding::Windows1251,
         {"<p></p>"},
         {0, 3},
         "жук",
         {"<p>\xE6\xF3\xEA</p>"}},
        {"a character the encoding lacks",
         TTextEncoding::Koi8R,
         {"ab"},
         {0, 1},
         "€",
         {"a&#8364;b"}},
        {"lines from another program", TTextEncoding::Utf8, {"ab"}, {0, 1}, "x\r\ny", {"ax", "yb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKeyArea a(c.Lines);
        // Set before the drop, since the encoding decides which bytes are stored: the euro sign,
        // U+20AC or 8364 in decimal, has no place in KOI8-R and arrives as a numeric character
        // reference.
        a.area.Lines().SetEncoding(c.Encoding);
        a.area.resize(400, 200);
        QMimeData data;
        data.setText(QString::fromUtf8(c.Dropped));
        Drop(a.area, data, a.area.PointOf(c.At));
        EXPECT_EQ(LinesOf(a.area.Lines()), c.After);
        a.Press("Ctrl+Z");
        EXPECT_EQ(LinesOf(a.area.Lines()), c.Lines) << "one undo step takes the drop back";
    }
}

TEST(OutsideDrops, ALocalFileIsHandedOnToBeOpenedAndAPictureIsRefused) {
    TKeyArea a({"abc"});
    a.area.resize(400, 200);
    std::vector<QString> opened;
    a.area.OnFileDropped = [&](const QString& file) { opened.push_back(file); };

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile("/tmp/page.html")});
    Drop(a.area, file, a.area.PointOf({0, 1}));
    EXPECT_TRUE(opened.empty()) << "opened once the drop is over";
    // The callback comes through the event loop, so the path is not there until the pending events
    // are run.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, std::vector<QString>{"/tmp/page.html"});
    EXPECT_EQ(LinesOf(a.area.Lines()), std::vector<std::string>{"abc"});

    QMimeData picture;
    picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
    // The refusal already shows in the answer to the enter or move event, so no drop is sent.
    EXPECT_FALSE(DragOver(a.area, picture, a.area.PointOf({0, 1})));
    QMimeData remote;  // a link from a browser goes in as its address
    remote.setUrls({QUrl("https://example.org/")});
    Drop(a.area, remote, a.area.PointOf({0, 1}));
    EXPECT_EQ(LinesOf(a.area.Lines()), std::vector<std::string>{"ahttps://example.org/bc"});
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
