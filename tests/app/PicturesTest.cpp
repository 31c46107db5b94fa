#include <gtest/gtest.h>

#include <QImage>

namespace {

struct PictureCase {
    const char* Path;
    QSize Size;
};

// The pictures are 24 bits a pixel: colour without an alpha channel.
TEST(Pictures, HaveTheirSizesAndNoAlpha) {
    const PictureCase cases[] = {
        {":/icon.png", {256, 256}},
        {":/about.png", {128, 258}},
        {":/about@2x.png", {256, 516}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.Path);
        const QImage picture(QString::fromLatin1(c.Path));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.Size);
        EXPECT_FALSE(picture.hasAlphaChannel());
        EXPECT_FALSE(picture.isGrayscale());
    }
}

// The icon stands on white; the banner's year, at its foot, is red.
TEST(Pictures, IconIsOnWhiteAndTheBannerYearIsRed) {
    const QImage icon(QStringLiteral(":/icon.png"));
    EXPECT_EQ(icon.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(icon.pixelColor(255, 0), QColor(Qt::white));

    const QImage banner(QStringLiteral(":/about.png"));
    int redPixels = 0;
    for (int y = 228; y < 252; ++y)
        for (int x = 0; x < banner.width(); ++x) {
            const QColor c = banner.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80) ++redPixels;
        }
    EXPECT_GT(redPixels, 50);
}

}  // namespace
