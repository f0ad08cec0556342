// The kept picture of the ink: made once the ink holds still, never shown
// once it no longer matches the elements, nor for frames that hide or dim
// some of them.
#include "NebrikShared/Capture/Annotation/Live/LiveInkPicture.h"

#include "NebrikAnnotation/PixelBufferPool.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace NebrikAnnotation;
using NebrikShared::LiveInkPicture;

TEST(LiveInkPicture, ShowsTheKeptPictureOnlyWhileItMatches)
{
    QImage base(100, 60, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::transparent);
    AnnotationStyle style = AnnotationStyle::defaults();
    style.strokeColor = RGBAColor::redColor();
    style.lineWidth = 6;
    AnnotationDocument document{base,
                                1,
                                std::nullopt,
                                {{QUuid::createUuid(), AnnotationKindCase::rectangle,
                                  Geometry::rect(QRectF(20, 20, 60, 30)), style}}};
    PixelBufferPool pool;
    MosaicEngine mosaic(document.base, pool);
    LiveInkPicture picture;
    struct Frame {
        QRgb edge;
        bool fromPicture;
    };
    const auto frame = [&](qreal ratio) {
        QImage image(QSize(100, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.paint(painter, document, mosaic, QSizeF(100, 60));
        painter.end();
        return Frame{image.pixel(QPoint(50, 20) * ratio), picture.lastFromPicture()};
    };
    const QRgb red = RGBAColor::redColor().toQColor().rgb();
    const QRgb blue = RGBAColor::blueColor().toQColor().rgb();
    EXPECT_EQ(frame(1).fromPicture, false);  // first seen: drawn through
    Frame still = frame(1);                  // held still: the picture is made
    EXPECT_TRUE(still.fromPicture);
    EXPECT_EQ(still.edge, red);
    EXPECT_TRUE(frame(1).fromPicture);

    document.elements[0].style.strokeColor = RGBAColor::blueColor();
    const Frame recoloured = frame(1);
    EXPECT_FALSE(recoloured.fromPicture);
    EXPECT_EQ(recoloured.edge, blue);
    EXPECT_EQ(frame(1).edge, blue);  // the new picture

    // Another screen: a picture made anew at its ratio.
    EXPECT_EQ(frame(2).edge, blue);
    EXPECT_TRUE(frame(2).fromPicture);

    // Under the typing field the element's content is left to the field; held
    // by the eraser it is half as strong. Neither comes from the picture.
    const QUuid id = document.elements[0].id;
    const auto special = [&](std::optional<QUuid> hidden, const QSet<QUuid>& dimmed) {
        QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.paint(painter, document, mosaic, QSizeF(100, 60), hidden, dimmed);
        painter.end();
        EXPECT_FALSE(picture.lastFromPicture());
        return qAlpha(image.pixel(50, 20));
    };
    EXPECT_GT(special(id, {}), 200);  // a rectangle has no content to leave
    const int held = special(std::nullopt, {id});
    EXPECT_GT(held, 100);
    EXPECT_LT(held, 160);
}
