// The layers of a multi-window capture and their rendering, read by pixels.
#include "NebrikShared/Capture/Screenshot/WindowComposite.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Layer = CaptureComposition::Layer;

namespace {

QImage filled(QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QList<qint64> zs(const CaptureComposition& composition)
{
    QList<qint64> result;
    for (const Layer& layer : composition.layers)
        result.append(layer.z);
    return result;
}

// The painted rectangle of one colour in a picture.
QRect paintedRect(const QImage& image)
{
    QRect painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                painted |= QRect(x, y, 1, 1);
    return painted;
}

}  // namespace

TEST(CaptureComposition, KeepsLayersBackToFrontAndIdentifiersUnique)
{
    const QImage image = filled({4, 4});
    CaptureComposition composition;
    EXPECT_TRUE(composition.insert({7, image, QRectF(0, 0, 4, 4), 3}));
    EXPECT_TRUE(composition.insert({8, image, QRectF(0, 0, 4, 4), 1}));
    EXPECT_TRUE(composition.insert(Layer::backdrop(image, QRectF(0, 0, 10, 10))));
    EXPECT_EQ(zs(composition), (QList<qint64>{std::numeric_limits<qint64>::max(), 3, 1}));
    EXPECT_TRUE(composition.insert({9, image, QRectF(0, 0, 4, 4), 3}));
    EXPECT_EQ(composition.layers.at(2).id, std::optional<uint32_t>(9));  // after the first z 3

    const CaptureComposition before = composition;
    EXPECT_FALSE(composition.insert({7, image, QRectF(1, 1, 4, 4), 0}));
    EXPECT_EQ(composition, before);
    EXPECT_TRUE(composition.insert(Layer::backdrop(image, QRectF())));  // a second backdrop is allowed
}

TEST(CaptureComposition, RemovesWindowsButNeverTheLastLayer)
{
    const QImage image = filled({4, 4});
    CaptureComposition single(Layer{5, image, QRectF(0, 0, 4, 4), 0});
    EXPECT_FALSE(single.remove(5));
    EXPECT_FALSE(single.hasRemovableWindows());

    CaptureComposition pair(Layer::backdrop(image, QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(pair.hasRemovableWindows());
    pair.insert({5, image, QRectF(2, 2, 4, 4), 0});
    EXPECT_TRUE(pair.hasRemovableWindows());
    EXPECT_FALSE(pair.remove(6));
    EXPECT_TRUE(pair.remove(5));
    ASSERT_EQ(pair.layers.size(), 1);
    EXPECT_FALSE(pair.layers.first().id);
    EXPECT_FALSE(CaptureComposition().unionRect());
    EXPECT_EQ(*CaptureComposition(Layer{1, image, QRectF(0, 0, 4, 4), 0}).unionRect(), QRectF(0, 0, 4, 4));
}

TEST(WindowComposite, RendersAtWholePixelsHalvesAwayFromZero)
{
    struct Case {
        const char* name;
        QSize image;
        QRectF frame;
        QRectF rect;
        double scale;
        std::optional<QSize> size;
        QRect painted;
    };
    const Case cases[] = {
        {.name = "10.5 points right at scale 2",
         .image = {4, 4},
         .frame = {10.5, 0, 2, 2},
         .rect = {0, 0, 20, 10},
         .scale = 2,
         .size = QSize(40, 20),
         .painted = {21, 16, 4, 4}},
        {.name = "10.5 points right at scale 1",
         .image = {4, 4},
         .frame = {10.5, 0, 4, 4},
         .rect = {0, 0, 20, 10},
         .scale = 1,
         .size = QSize(20, 10),
         .painted = {11, 6, 4, 4}},
        {.name = "scale 0.5 draws one pixel per point",
         .image = {4, 4},
         .frame = {0, 0, 4, 4},
         .rect = {0, 0, 20, 10},
         .scale = 0.5,
         .size = QSize(20, 10),
         .painted = {0, 6, 4, 4}},
        {.name = "drawn at its own pixel size",
         .image = {200, 100},
         .frame = {0, 0, 50, 25},
         .rect = {0, 0, 100, 50},
         .scale = 2,
         .size = QSize(200, 100),
         .painted = {0, 0, 200, 100}},
        {.name = "0.4 points wide rounds to nothing",
         .image = {4, 4},
         .frame = {0, 0, 4, 4},
         .rect = {0, 0, 0.4, 100},
         .scale = 1,
         .size = std::nullopt,
         .painted = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> picture = WindowComposite::render({{filled(c.image), c.frame}}, c.rect, c.scale);
        ASSERT_EQ(picture.has_value(), c.size.has_value());
        if (!picture)
            continue;
        EXPECT_EQ(picture->size(), *c.size);
        EXPECT_EQ(paintedRect(*picture), c.painted);
    }
    EXPECT_FALSE(WindowComposite::render({}, QRectF(0, 0, 10, 10), 1));
}

TEST(WindowComposite, LaterLayersCoverEarlierOnes)
{
    const std::optional<QImage> picture = WindowComposite::render({{filled({10, 10}, Qt::red), QRectF(0, 0, 10, 10)},
                                                                   {filled({5, 5}, Qt::blue), QRectF(0, 0, 5, 5)}},
                                                                  QRectF(0, 0, 10, 10), 1);
    ASSERT_TRUE(picture);
    // The blue layer's frame starts at the bottom left (y up).
    EXPECT_EQ(picture->pixelColor(2, 8), QColor(Qt::blue));
    EXPECT_EQ(picture->pixelColor(2, 2), QColor(Qt::red));
}
