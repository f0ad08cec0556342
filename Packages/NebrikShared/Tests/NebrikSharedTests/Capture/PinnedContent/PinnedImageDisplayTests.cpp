// What an image sticker draws of its picture: turned by quarter turns, then
// mirrored, cut to the visible part of a zoomed picture and stretched over the
// view, read back by pixels from a picture of four coloured quarters.
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <optional>

using namespace NebrikShared;

namespace {

const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);

// 200 × 100: red top left, green top right, blue bottom left, yellow bottom right.
QImage quarters()
{
    QImage image(200, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 100, 50, red);
    painter.fillRect(100, 0, 100, 50, green);
    painter.fillRect(0, 50, 100, 50, blue);
    painter.fillRect(100, 50, 100, 50, yellow);
    return image;
}

// The colours at the middles of the drawn picture's four quarters, in the order
// top left, top right, bottom left, bottom right.
QList<QColor> quarterColours(const QImage& drawn)
{
    const int w = drawn.width(), h = drawn.height();
    QList<QColor> colours;
    for (const QPoint at :
         {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)})
        colours.append(drawn.pixelColor(at));
    return colours;
}

std::string names(const QList<QColor>& colours)
{
    std::string out;
    for (const QColor& c : colours)
        out += c.name().toStdString() + " ";
    return out;
}

}  // namespace

TEST(PinnedImageDisplay, TurnsThenMirrorsThenCutsTheVisiblePart)
{
    struct Case {
        const char* name;
        int turns;
        bool flipH, flipV;
        std::optional<QRectF> unit;
        QSize pixels;
        QList<QColor> expected;  // top left, top right, bottom left, bottom right
    };
    const QRectF whole(0, 0, 1, 1);
    const Case cases[] = {
        {.name = "as it is",
         .turns = 0,
         .flipH = false,
         .flipV = false,
         .unit = std::nullopt,
         .pixels = {200, 100},
         .expected = {red, green, blue, yellow}},
        {.name = "the whole picture as a viewport",
         .turns = 0,
         .flipH = false,
         .flipV = false,
         .unit = whole,
         .pixels = {200, 100},
         .expected = {red, green, blue, yellow}},
        {.name = "stretched on one axis",
         .turns = 0,
         .flipH = false,
         .flipV = false,
         .unit = whole,
         .pixels = {400, 60},
         .expected = {red, green, blue, yellow}},
        // The top edge runs down the right side.
        {.name = "a quarter turn",
         .turns = 1,
         .flipH = false,
         .flipV = false,
         .unit = whole,
         .pixels = {100, 200},
         .expected = {blue, red, yellow, green}},
        {.name = "a half turn",
         .turns = 2,
         .flipH = false,
         .flipV = false,
         .unit = whole,
         .pixels = {200, 100},
         .expected = {yellow, blue, green, red}},
        {.name = "three quarter turns",
         .turns = 3,
         .flipH = false,
         .flipV = false,
         .unit = whole,
         .pixels = {100, 200},
         .expected = {green, yellow, red, blue}},
        {.name = "five quarter turns are one",
         .turns = 5,
         .flipH = false,
         .flipV = false,
         .unit = whole,
         .pixels = {100, 200},
         .expected = {blue, red, yellow, green}},
        {.name = "a quarter turn back is three",
         .turns = -1,
         .flipH = false,
         .flipV = false,
         .unit = whole,
         .pixels = {100, 200},
         .expected = {green, yellow, red, blue}},
        {.name = "mirrored left to right",
         .turns = 0,
         .flipH = true,
         .flipV = false,
         .unit = std::nullopt,
         .pixels = {200, 100},
         .expected = {green, red, yellow, blue}},
        {.name = "mirrored top to bottom",
         .turns = 0,
         .flipH = false,
         .flipV = true,
         .unit = std::nullopt,
         .pixels = {200, 100},
         .expected = {blue, yellow, red, green}},
        {.name = "mirrored both ways",
         .turns = 0,
         .flipH = true,
         .flipV = true,
         .unit = std::nullopt,
         .pixels = {200, 100},
         .expected = {yellow, blue, green, red}},
        // Turned first, then mirrored as it shows.
        {.name = "a quarter turn mirrored",
         .turns = 1,
         .flipH = true,
         .flipV = false,
         .unit = whole,
         .pixels = {100, 200},
         .expected = {red, blue, green, yellow}},
        // Unit rectangles have their origin at the bottom left.
        {.name = "the lower-left quarter",
         .turns = 0,
         .flipH = false,
         .flipV = false,
         .unit = QRectF(0, 0, 0.5, 0.5),
         .pixels = {200, 100},
         .expected = {blue, blue, blue, blue}},
        {.name = "the upper-right quarter",
         .turns = 0,
         .flipH = false,
         .flipV = false,
         .unit = QRectF(0.5, 0.5, 0.5, 0.5),
         .pixels = {200, 100},
         .expected = {green, green, green, green}},
        {.name = "the lower half",
         .turns = 0,
         .flipH = false,
         .flipV = false,
         .unit = QRectF(0, 0, 1, 0.5),
         .pixels = {200, 100},
         .expected = {blue, yellow, blue, yellow}},
        // The part is taken from the turned picture.
        {.name = "the lower-left quarter of a turned picture",
         .turns = 1,
         .flipH = false,
         .flipV = false,
         .unit = QRectF(0, 0, 0.5, 0.5),
         .pixels = {100, 200},
         .expected = {yellow, yellow, yellow, yellow}},
        {.name = "the right half of a mirrored picture",
         .turns = 0,
         .flipH = true,
         .flipV = false,
         .unit = QRectF(0.5, 0, 0.5, 1),
         .pixels = {100, 100},
         .expected = {red, red, blue, blue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage drawn =
            PinnedImageView::displayedPicture(quarters(), c.pixels, 1.0, c.turns, c.flipH, c.flipV, c.unit);
        ASSERT_EQ(drawn.size(), c.pixels);
        EXPECT_EQ(quarterColours(drawn), c.expected) << names(quarterColours(drawn));
        // Corners cut round, as the plain view's.
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    }
}

TEST(PinnedImageDisplay, TheWholePictureAsAViewportDrawsLikeThePlainView)
{
    const QImage plain = PinnedImageView::displayedPicture(quarters(), {200, 100}, 1.0, 0, false, false, std::nullopt);
    const QImage whole =
        PinnedImageView::displayedPicture(quarters(), {200, 100}, 1.0, 0, false, false, QRectF(0, 0, 1, 1));
    EXPECT_EQ(whole.convertToFormat(QImage::Format_ARGB32), plain.convertToFormat(QImage::Format_ARGB32));
    // At twice the pixels per point the picture is drawn with that many pixels.
    const QImage sharp = PinnedImageView::displayedPicture(quarters(), {400, 200}, 2.0, 1, false, false, std::nullopt);
    EXPECT_EQ(sharp.size(), QSize(400, 200));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(quarterColours(sharp), QList<QColor>({blue, red, yellow, green}));
}

TEST(PinnedImageDisplay, NothingIsDrawnWithoutAVisiblePartOrAPicture)
{
    struct Case {
        const char* name;
        QImage source;
        QSize pixels;
        std::optional<QRectF> unit;
    };
    const Case cases[] = {
        {"a zero unit rectangle", quarters(), {200, 100}, QRectF(0, 0, 0, 0)},
        {"no width", quarters(), {200, 100}, QRectF(0.2, 0, 0, 1)},
        {"no height", quarters(), {200, 100}, QRectF(0, 0.3, 1, 0)},
        {"a negative width", quarters(), {200, 100}, QRectF(0.8, 0, -0.5, 1)},
        {"no picture", QImage(), {200, 100}, std::nullopt},
        {"no room", quarters(), {0, 100}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int turns : {0, 1})
            EXPECT_TRUE(
                PinnedImageView::displayedPicture(c.source, c.pixels, 1.0, turns, false, false, c.unit).isNull());
    }
}
