// The chrome as a value: which handles an element offers, what a selection of
// one or several shows, ids without an element, and a frame of it.
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasChrome.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace NebrikAnnotation;
using NebrikShared::LiveCanvasChrome;
using NebrikShared::LiveSelection;
namespace Gesture = NebrikShared::LiveCanvasGesture;

namespace {

AnnotationElement make(AnnotationKind kind, Geometry geometry)
{
    return {QUuid::createUuid(), std::move(kind), std::move(geometry), AnnotationStyle::defaults()};
}

bool offersLeader(const AnnotationElement& element)
{
    const QList<PlacedHandle> handles = LiveCanvasChrome::handles(element);
    return std::any_of(handles.cbegin(), handles.cend(),
                       [](const PlacedHandle& placed) { return placed.handle.type == Handle::Type::leaderSpawn; });
}

}  // namespace

TEST(LiveCanvasChrome, ATextOffersItsFramesCornersAndOnlyBadgesALeader)
{
    const AnnotationElement text = make(AnnotationKind::text(QStringLiteral("Hi")), Geometry::point({100, 100}));
    const QRectF frame = ElementBounds::visualBox(text).adjusted(-8, -8, 8, 8);
    const QList<PlacedHandle> corners = LiveCanvasChrome::handles(text);
    ASSERT_EQ(corners.size(), 4);
    EXPECT_EQ(corners[0].point, frame.topLeft());
    EXPECT_EQ(corners[3].point, frame.bottomRight());
    EXPECT_TRUE(offersLeader(make(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({50, 50}))));
    EXPECT_FALSE(offersLeader(make(AnnotationKindCase::rectangle, Geometry::rect({10, 10, 80, 40}))));
    EXPECT_FALSE(offersLeader(make(AnnotationKindCase::arrow, Geometry::segment({0, 0}, {90, 40}))));
}

TEST(LiveCanvasChrome, SeveralSelectedShowFramesAndLineEndsButNoHandles)
{
    const AnnotationElement box = make(AnnotationKindCase::rectangle, Geometry::rect({10, 10, 80, 40}));
    const AnnotationElement line = make(AnnotationKindCase::line, Geometry::segment({0, 100}, {90, 140}));
    const QList<AnnotationElement> elements{box, line};
    LiveSelection one;
    one.selectOnly(box.id);
    const LiveCanvasChrome alone = LiveCanvasChrome::of(elements, one, Gesture::Idle{});
    EXPECT_EQ(alone.dashedFrames, QList<QRectF>{QRectF(7, 7, 86, 46)});
    EXPECT_GE(alone.handleDots.size(), 4);

    LiveSelection both;
    // An id the document no longer holds is passed over.
    both.assign(QList<QUuid>{QUuid::createUuid(), line.id, box.id});
    const LiveCanvasChrome several = LiveCanvasChrome::of(elements, both, Gesture::Idle{});
    EXPECT_EQ(several.dashedFrames, QList<QRectF>{QRectF(7, 7, 86, 46)});
    EXPECT_EQ(several.handleDots, (QList<QPointF>{{0, 100}, {90, 140}}));
    EXPECT_FALSE(several.eraseMarquee);
    EXPECT_FALSE(several.selectionMarquee);

    const LiveCanvasChrome erasing =
        LiveCanvasChrome::of(elements, {}, Gesture::Erase{{0, 0}, {}, QRectF(5, 5, 30, 20)});
    EXPECT_EQ(erasing.eraseMarquee, QRectF(5, 5, 30, 20));
    const LiveCanvasChrome tiny = LiveCanvasChrome::of(elements, {}, Gesture::Marquee{{0, 0}, {}, QRectF(5, 5, 1, 1)});
    EXPECT_FALSE(tiny.selectionMarquee);
}

TEST(LiveCanvasChrome, DotsAreWhiteAndTheEraserRectangleGrey)
{
    LiveCanvasChrome chrome;
    chrome.handleDots = {{20, 20}};
    chrome.eraseMarquee = QRectF(40, 10, 40, 30);
    QImage frame(100, 50, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    {
        QPainter painter(&frame);
        chrome.paint(painter);
    }
    EXPECT_EQ(frame.pixel(20, 20), qRgb(255, 255, 255));  // the dot's middle
    EXPECT_NE(frame.pixel(16, 20), qRgb(255, 255, 255));  // its ring
    EXPECT_LT(qRed(frame.pixel(60, 25)), 255);            // the grey fill inside the rectangle
    EXPECT_EQ(frame.pixel(90, 45), qRgb(255, 255, 255));  // nothing outside
}
