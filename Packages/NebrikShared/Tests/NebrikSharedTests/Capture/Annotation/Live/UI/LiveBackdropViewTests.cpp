// The layers under live ink, rendered off screen.
#include "NebrikShared/Capture/Annotation/Live/UI/LiveBackdropView.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}  // namespace

TEST(LiveBackdropView, PaintsEachBackdropAndNeverTakesThePointer)
{
    QWidget host;
    host.resize(40, 30);
    LiveBackdropView backdrop(&host);
    backdrop.resize(host.size());
    EXPECT_TRUE(backdrop.testAttribute(Qt::WA_TransparentForMouseEvents));
    struct Case {
        LiveAnnotationBackdrop backdrop;
        QColor expected;
    };
    for (const Case& c : {Case{LiveAnnotationBackdrop::none, QColor(0, 0, 0, 0)},
                          Case{LiveAnnotationBackdrop::dim, QColor::fromRgbF(0, 0, 0, 0.45f)},
                          Case{LiveAnnotationBackdrop::whiteboard, QColor::fromRgbF(0.97f, 0.97f, 0.97f)},
                          Case{LiveAnnotationBackdrop::blackboard, QColor::fromRgbF(0.11f, 0.11f, 0.11f)}}) {
        SCOPED_TRACE(Platform::toRaw(c.backdrop).toStdString());
        backdrop.apply(c.backdrop);
        const QColor got = rendered(backdrop).pixelColor(20, 15);
        EXPECT_NEAR(got.alpha(), c.expected.alpha(), 1);
        if (c.expected.alpha() == 255)
            EXPECT_NEAR(got.red(), c.expected.red(), 1);
    }
}

TEST(LiveSpotlightView, DarkensAllButTheCircleOnlyWhileOnAndVisible)
{
    QWidget host;
    host.resize(800, 600);
    LiveSpotlightView spotlight(&host);
    spotlight.resize(host.size());
    EXPECT_TRUE(spotlight.testAttribute(Qt::WA_TransparentForMouseEvents));

    spotlight.update(QPointF(400, 300), true);  // off: nothing
    EXPECT_FALSE(spotlight.isWashVisible());
    EXPECT_EQ(qAlpha(rendered(spotlight).pixel(10, 10)), 0);

    spotlight.setOn(true);
    EXPECT_FALSE(spotlight.isWashVisible());  // nothing until the next update
    spotlight.update(QPointF(400, 300), true);
    const QImage lit = rendered(spotlight);
    EXPECT_NEAR(qAlpha(lit.pixel(10, 10)), 140, 1);          // black at 0.55
    EXPECT_EQ(qAlpha(lit.pixel(400, 300)), 0);               // the centre
    EXPECT_EQ(qAlpha(lit.pixel(400 + 145, 300)), 0);         // inside the radius of 150
    EXPECT_NEAR(qAlpha(lit.pixel(400 + 155, 300)), 140, 1);  // outside it

    spotlight.update(QPointF(400, 300), false);
    EXPECT_EQ(qAlpha(rendered(spotlight).pixel(10, 10)), 0);
    spotlight.update(QPointF(100, 100), true);
    spotlight.setOn(false);  // hidden at once
    EXPECT_FALSE(spotlight.isWashVisible());
}
