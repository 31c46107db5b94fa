// Draws the program's pictures: the window icon and the About window's
// banner. Run it after changing a picture and commit the files it writes:
//
//   draw_pictures <resources folder>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

const QColor WebBlue(30, 100, 200);
const QColor LightBlue(120, 190, 255);

// A globe: a blue disc with a lighter grid of meridians and parallels.
void DrawGlobe(QPainter& painter, QPointF centre, qreal radius) {
    // The light point lies up and to the left; the far edge is about 1.47 radii from it, so the
    // darkest colour is reached just inside the lower right rim.
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    shade.setColorAt(0, LightBlue);
    shade.setColorAt(1, WebBlue.darker(130));
    painter.setPen(QPen(WebBlue.darker(160), radius / 16));
    painter.setBrush(shade);
    painter.drawEllipse(centre, radius, radius);

    painter.setPen(QPen(QColor(225, 240, 255), radius / 20));
    painter.setBrush(Qt::NoBrush);
    // Ellipses of full height and reduced width meet at the poles, so each gives a left and a
    // right meridian.
    for (qreal share : {0.35, 0.7}) painter.drawEllipse(centre, radius * share, radius);
    painter.drawLine(centre - QPointF(0, radius), centre + QPointF(0, radius));
    for (qreal share : {-0.5, 0.0, 0.5}) {
        const qreal y = centre.y() + radius * share;
        // Half the chord at that height, so the line ends on the rim: at share 0.5 it is about
        // 0.87 of the radius.
        const qreal half = radius * std::sqrt(1 - share * share);
        painter.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
    }
}

QImage DrawIcon() {
    QImage image(256, 256, QImage::Format_RGB888);
    // A new QImage holds uninitialised pixels, and this format has no alpha, so the background is
    // white rather than transparent.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // A page with its top-right corner folded down.
    QPainterPath page;
    page.moveTo(40, 16);
    page.lineTo(160, 16);
    page.lineTo(204, 60);
    page.lineTo(204, 236);
    page.lineTo(40, 236);
    page.closeSubpath();
    painter.setPen(QPen(QColor(110, 110, 110), 5));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(page);
    painter.setBrush(QColor(215, 215, 215));
    // Shares the slanted edge from (160, 16) to (204, 60) with the page, so the two shapes must be
    // changed together.
    painter.drawPolygon(QPolygonF({QPointF(160, 16), QPointF(160, 60), QPointF(204, 60)}));

    painter.setPen(QPen(QColor(170, 170, 170), 7, Qt::SolidLine, Qt::RoundCap));
    for (int y = 84; y <= 132; y += 16) painter.drawLine(64, y, 180, y);

    // Drawn last to cover the right end of the lowest text line.
    DrawGlobe(painter, QPointF(166, 182), 66);
    return image;
}

void DrawStreak(QPainter& painter, const QColor& colour, QPointF from, QPointF c1, QPointF c2,
                QPointF to, qreal width) {
    QPainterPath path(from);
    path.cubicTo(c1, c2, to);
    // Widest and faintest first, so the narrow bright core ends on top: for width 3 the pens are
    // 6, 4.5, 3 and 1.5 wide with alpha 40, 90, 140 and 190.
    for (int glow = 4; glow >= 1; --glow) {
        QColor halo = colour;
        halo.setAlpha(40 + 50 * (4 - glow));
        painter.setPen(QPen(halo, width * glow / 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(path);
    }
}

// scale 2 draws the same banner for screens of two device pixels a pixel.
QImage DrawBanner(int scale) {
    QImage image(128 * scale, 258 * scale, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are those of the 128 by 258 banner at either scale, and the font's
    // pixel size grows with them.
    painter.scale(scale, scale);

    QLinearGradient dark(0, 0, 0, 258);
    dark.setColorAt(0, QColor(8, 12, 34));
    dark.setColorAt(1, QColor(2, 4, 14));
    painter.fillRect(QRect(0, 0, 128, 258), dark);

    // Points outside the banner, such as x -10 and 140, hide the round ends there.
    DrawStreak(painter, QColor(40, 120, 255), {-10, 30}, {60, 60}, {40, 130}, {140, 170}, 3);
    DrawStreak(painter, QColor(60, 220, 120), {-10, 90}, {50, 80}, {90, 150}, {140, 110}, 2.5);
    DrawStreak(painter, QColor(90, 170, 255), {20, -10}, {10, 70}, {120, 60}, {110, 200}, 2);

    DrawGlobe(painter, QPointF(64, 176), 24);

    QFont font("Liberation Sans");
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 206, 128, 24), Qt::AlignCenter, "Velmora");
    painter.setPen(QColor(230, 30, 30));
    painter.drawText(QRect(0, 228, 128, 24), Qt::AlignCenter, "2009");
    return image;
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Fonts need a QGuiApplication, so it must exist before DrawBanner draws its text.
    QGuiApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The first failed write skips the rest and makes the exit code 1. The folder must exist
    // already, since saving does not create it.
    const bool saved = Save(DrawIcon(), folder + "/icon.png") &&
                       Save(DrawBanner(1), folder + "/about.png") &&
                       Save(DrawBanner(2), folder + "/about@2x.png");
    return saved ? 0 : 1;
}
