// The layers under live ink, rendered off screen.
#include "NebrikShared/Capture/Annotation/Live/UI/LiveBackdropView.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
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
        if (c.expected.alpha() == 255) {
            EXPECT_NEAR(got.red(), c.expected.red(), 1);
        }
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

// The wash is drawn in pieces; whatever the centre's fraction, the radius, or
// where the circle meets the edges, it must match the wash as one path.
TEST(LiveSpotlightView, TheWashInPiecesMatchesTheWholePath)
{
    QWidget host;
    host.resize(320, 240);
    LiveSpotlightView spotlight(&host);
    spotlight.resize(host.size());
    spotlight.setOn(true);
    const struct {
        QPointF centre;
        double radius;
    } cases[] = {
        {{160, 120}, 60}, {{160.5, 120.25}, 60}, {{160.5, 120.25}, 100},
        {{5, 5}, 80},     {{318, 239.5}, 150},   {{160, 120}, 400},
    };
    for (const auto& c : cases) {
        spotlight.setRadius(c.radius);
        spotlight.update(c.centre, true);
        const QImage pieces = rendered(spotlight);
        QImage whole(spotlight.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(spotlight.washPath(), QColor::fromRgbF(0, 0, 0, 0.55f));
        }
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(pieces.pixel(x, y)) - qAlpha(whole.pixel(x, y))));
        EXPECT_LE(worst, 3) << c.centre.x() << "," << c.centre.y() << " r " << c.radius;
    }
}

namespace {

// The regions a widget is asked to paint.
class PaintSpy final : public QObject {
public:
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

}  // namespace

TEST(LiveSpotlightView, AMovedCircleRepaintsOnlyWhereItWasAndIsNow)
{
    QWidget host;
    host.resize(1920, 1080);
    LiveSpotlightView spotlight(&host);
    spotlight.resize(host.size());
    spotlight.setOn(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    PaintSpy spy;
    spotlight.installEventFilter(&spy);
    spotlight.update(QPointF(400, 300), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.regions.isEmpty(); }));
    EXPECT_EQ(spy.regions.last().boundingRect(), spotlight.rect()) << "the wash appears whole";

    // Moved by 10: the old and the new circle, 150 around each, nothing else.
    spy.regions.clear();
    spotlight.update(QPointF(410, 300), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.regions.isEmpty(); }));
    const QRect painted = spy.regions.last().boundingRect();
    EXPECT_TRUE(painted.contains(QRect(250, 150, 310, 300)));
    EXPECT_LE(painted.width(), 310 + 6);
    EXPECT_LE(painted.height(), 300 + 6);

    // A new radius repaints the old circle too; hiding repaints all.
    spy.regions.clear();
    spotlight.setRadius(60);
    spotlight.update(QPointF(410, 300), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.regions.isEmpty(); }));
    EXPECT_TRUE(spy.regions.last().boundingRect().contains(QRect(260, 150, 300, 300)));
    spy.regions.clear();
    spotlight.update(QPointF(410, 300), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.regions.isEmpty(); }));
    EXPECT_EQ(spy.regions.last().boundingRect(), spotlight.rect());
}
