// The application mark drawn in code: where its strokes fall in the design box,
// how it sits in a rectangle that is not square, its colours, and the installed
// SVG icon that must show the same drawing.
#include "Platform/Appearance/ColorContrast.h"
#include "StiktoApp/Branding/StiktoMark.h"
#include "TestSupport/TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawn(int width, int height, const QColor& color)
{
    QImage image = blank(width, height);
    QPainter painter(&image);
    StiktoMark::draw(painter, QRectF(0, 0, width, height), color);
    return image;
}

// Points of the 18-unit design box (y down) and whether the mark covers them.
struct DesignPoint {
    qreal x, y;
    bool covered;
};
const DesignPoint designPoints[] = {
    {.x = 5.5, .y = 14.5, .covered = true},   // the stem near its rounded end
    {.x = 5.5, .y = 10, .covered = true},     // the stem
    {.x = 9, .y = 3, .covered = true},        // the top of the bowl
    {.x = 12.5, .y = 6.5, .covered = true},   // its right side
    {.x = 9, .y = 10, .covered = true},       // where the bowl ends, below the dot
    {.x = 9, .y = 6.5, .covered = true},      // the dot
    {.x = 9, .y = 8.6, .covered = false},     // between the dot and the bowl
    {.x = 7, .y = 12, .covered = false},      // the opening towards the lower left
    {.x = 12, .y = 12, .covered = false},     // below the bowl on the right
    {.x = 2, .y = 9, .covered = false},       // left of the stem
    {.x = 5.5, .y = 16.5, .covered = false},  // past the stem's end
};

TEST(StiktoMark, StrokesFallWhereTheDesignPutsThem)
{
    const QImage image = drawn(180, 180, Qt::black);
    for (const DesignPoint& p : designPoints)
        EXPECT_EQ(image.pixelColor(int(p.x * 10), int(p.y * 10)).alpha() > 128, p.covered) << p.x << "," << p.y;
}

TEST(StiktoMark, NonSquareRectangleCentresTheMarkOnItsShorterSide)
{
    // 40 x 20: the mark is 20 units, from x 10 to 30.
    const QImage wide = drawn(400, 200, Qt::black);
    for (int y = 0; y < 200; ++y)
        for (int x : {0, 99, 301, 399})
            ASSERT_EQ(wide.pixelColor(x, y).alpha(), 0) << x << "," << y;
    for (const DesignPoint& p : designPoints)
        EXPECT_EQ(wide.pixelColor(100 + int(p.x * 200 / 18), int(p.y * 200 / 18)).alpha() > 128, p.covered)
            << p.x << "," << p.y;
}

TEST(StiktoMark, ColouredVariantKeepsItsColourAndTemplateFollowsThePalette)
{
    const QColor teal(0, 128, 128);
    const QImage coloured = StiktoMark::image(18, teal).pixmap(180, 180).toImage();
    EXPECT_EQ(coloured.pixelColor(90, 65), teal);
    EXPECT_FALSE(StiktoMark::image(18, teal).isMask());

    const QIcon mark = StiktoMark::image(40);
    EXPECT_TRUE(mark.isMask());
    EXPECT_EQ(mark.availableSizes(), QList<QSize>{QSize(40, 40)});
    EXPECT_EQ(StiktoMark::accessibilityDescription(), QStringLiteral("Stikto"));
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(mark.pixmap(180, 180).toImage().pixelColor(90, 65),
              palette.color(QPalette::Active, QPalette::WindowText));
    EXPECT_EQ(mark.pixmap(QSize(180, 180), QIcon::Disabled).toImage().pixelColor(90, 65),
              palette.color(QPalette::Disabled, QPalette::WindowText));
}

TEST(StiktoMark, InactivePainterDrawsNothing)
{
    QPainter idle;
    StiktoMark::draw(idle, QRectF(0, 0, 18, 18), Qt::black);
    StiktoMark::drawApplicationIcon(idle, QRectF(0, 0, 18, 18));
    EXPECT_FALSE(idle.isActive());
}

// The installed icon is the SVG twin of the drawn application icon.
TEST(StiktoMark, InstalledSvgIconMatchesTheDrawnApplicationIcon)
{
    QSvgRenderer svg(TestSupport::sourceDir() + QStringLiteral("/Packages/StiktoApp/Resources/app.nebrik.stikto.svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.defaultSize(), QSize(128, 128));
    for (int side : {32, 128, 256}) {
        QImage fromSvg = blank(side, side);
        {
            QPainter painter(&fromSvg);
            svg.render(&painter, QRectF(0, 0, side, side));
        }
        QImage fromCode = blank(side, side);
        {
            QPainter painter(&fromCode);
            StiktoMark::drawApplicationIcon(painter, QRectF(0, 0, side, side));
        }
        // Antialiasing may differ along edges; the shapes and colours may not.
        int differing = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QColor a = fromSvg.pixelColor(x, y);
                const QColor b = fromCode.pixelColor(x, y);
                const int delta = qMax(qMax(qAbs(a.red() - b.red()), qAbs(a.green() - b.green())),
                                       qMax(qAbs(a.blue() - b.blue()), qAbs(a.alpha() - b.alpha())));
                if (delta > 48)
                    ++differing;
            }
        EXPECT_LE(differing, side * side / 200) << "at " << side << " px";
    }
}

}  // namespace
}  // namespace StiktoApp

namespace StiktoApp {
namespace {

// The tray icon at panel sizes over dark and light panels: its outline (the
// ring just inside the icon's edge) and its body each stand out from one of
// them, and the icon as a whole from every panel by at least 3:1.
TEST(StiktoMark, TrayIconStandsOutOnDarkAndLightPanels)
{
    // Dark and light panels (a mid-grey one leaves only the mark standing out).
    const QColor panels[] = {QColor(0x10, 0x10, 0x10), QColor(0x30, 0x30, 0x38), QColor(0xD8, 0xD8, 0xD8),
                             QColor(0xF6, 0xF5, 0xF4), Qt::white};
    for (int side : {16, 22, 24, 32}) {
        for (const QColor& panel : panels) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(panel);
            {
                QPainter painter(&image);
                StiktoMark::trayIcon().paint(&painter, QRect(0, 0, side, side));
            }
            // The share of the icon's area that differs from the panel by 3:1:
            // enough to see its shape, not a stray pixel.
            int standing = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    if (Platform::ColorContrast::ratio(image.pixelColor(x, y), panel) >= 3.0)
                        ++standing;
            EXPECT_GE(standing, side * side / 6) << side << " px on " << panel.name().toStdString();
        }
    }
}

}  // namespace
}  // namespace StiktoApp
