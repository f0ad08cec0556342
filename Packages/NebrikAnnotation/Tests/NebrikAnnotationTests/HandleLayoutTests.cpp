// Edit handles, bend points, and what dragging a handle does.
#include "EditingTestElements.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/LensDial.h"
#include "NebrikAnnotation/SegmentCurve.h"
#include "TestSupport/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace NebrikAnnotation;
using namespace EditingTest;
using Type = Handle::Type;

namespace {

QList<Handle> handleKinds(const AnnotationElement& e)
{
    QList<Handle> kinds;
    for (const PlacedHandle& placed : HandleLayout::handles(e))
        kinds.append(placed.handle);
    return kinds;
}

QPointF handlePoint(const AnnotationElement& e, const Handle& handle)
{
    for (const PlacedHandle& placed : HandleLayout::handles(e)) {
        if (placed.handle == handle)
            return placed.point;
    }
    ADD_FAILURE() << "no such handle";
    return {};
}

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

QPointF polar(QPointF from, double length, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    return from + QPointF(length * std::cos(radians), length * std::sin(radians));
}

double angleOf(QPointF from, QPointF to)
{
    return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / std::numbers::pi;
}

AnnotationElement drag(const AnnotationElement& e, Handle handle, QPointF to, bool shift = false, bool option = false)
{
    return HandleLayout::resizeRotated(e, handle, to, shift, option);
}

const Handle curveMid = Handle::of(Type::curveMid);
const Handle segmentEnd = Handle::of(Type::segmentEnd);
const Handle leaderSpawn = Handle::of(Type::leaderSpawn);

}  // namespace

TEST(HandleLayout, HandlesByElement)
{
    const AnnotationElement arrow = element(AnnotationKindCase::arrow, Geometry::segment({0, 0}, {100, 40}));
    EXPECT_EQ(handleKinds(arrow), (QList<Handle>{Handle::of(Type::segmentStart), segmentEnd, curveMid}));
    EXPECT_EQ(handlePoint(arrow, curveMid), QPointF(50, 20));
    AnnotationElement bent = arrow;
    bent.style.midPoints = QList<QPointF>{{30, 50}, {70, 50}};
    EXPECT_EQ(handleKinds(bent),
              (QList<Handle>{Handle::of(Type::segmentStart), segmentEnd, Handle::midPoint(0), Handle::midPoint(1)}));

    AnnotationElement flat = rectangle({10, 10, 100, 20});
    flat.style.cornerRadius = 4;
    EXPECT_EQ(handlePoint(flat, Handle::of(Type::cornerRadius)), QPointF(20, 20));
    AnnotationElement square = rectangle({10, 10, 200, 200});
    square.style.cornerRadius = 30;
    EXPECT_EQ(handlePoint(square, Handle::of(Type::cornerRadius)), QPointF(40, 40));

    EXPECT_EQ(HandleLayout::handles(element(AnnotationKindCase::ellipse, Geometry::rect({0, 0, 50, 50}))).size(), 8);
    const AnnotationElement lens = element(AnnotationKindCase::magnifier, Geometry::rect({0, 0, 200, 200}));
    const QList<Handle> lensHandles = handleKinds(lens);
    ASSERT_EQ(lensHandles.size(), 11);
    EXPECT_EQ(lensHandles.mid(8),
              (QList<Handle>{Handle::of(Type::cornerRadius), Handle::of(Type::lensPan), Handle::of(Type::lensZoom)}));
    EXPECT_EQ(handlePoint(lens, Handle::of(Type::lensZoom)), LensDial::dotPosition({0, 0, 200, 200}));

    EXPECT_TRUE(
        HandleLayout::handles(element(AnnotationKindCase::freehand, Geometry::path({{0, 5}, {90, 5}}))).isEmpty());
    EXPECT_EQ(
        HandleLayout::pathPointHandles(element(AnnotationKindCase::freehand, Geometry::path({{0, 5}, {90, 5}}))).size(),
        2);

    const AnnotationElement label = text(QStringLiteral("Hi"), {100, 100}, 40);
    EXPECT_EQ(handleKinds(label),
              (QList<Handle>{Handle::box(RectHandle::topLeft), Handle::box(RectHandle::topRight),
                             Handle::box(RectHandle::bottomRight), Handle::box(RectHandle::bottomLeft), leaderSpawn}));
    EXPECT_EQ(handlePoint(label, Handle::box(RectHandle::topLeft)), QPointF(80, 76));
    EXPECT_EQ(handleKinds(badge({50, 50})), (QList<Handle>{Handle::box(RectHandle::bottomRight), leaderSpawn}));
    EXPECT_EQ(handlePoint(badge({50, 50}), leaderSpawn), QPointF(50, 30));
}

TEST(HandleLayout, TextFrameLift)
{
    const QRectF body(0, 100, 50, 20);
    for (const auto& [fontSize, lift] : {std::pair{40.0, 4.0}, {44.0, 4.0}, {45.0, 5.0}}) {
        const QRectF frame = HandleLayout::textFrameBox(body, fontSize);
        EXPECT_EQ(frame, QRectF(-20, 80 - lift, 90, 60)) << fontSize;
    }
}

TEST(HandleLayout, EffectiveHandleFlipsOnlyPastTheOppositeEdge)
{
    const QRectF box(100, 100, 100, 50);
    const struct {
        RectHandle handle;
        QPointF point;
        RectHandle result;
    } cases[] = {
        {.handle = RectHandle::right, .point = {99.9, 120}, .result = RectHandle::left},
        {.handle = RectHandle::right, .point = {100, 120}, .result = RectHandle::right},
        {.handle = RectHandle::right, .point = {150, 120}, .result = RectHandle::right},
        {.handle = RectHandle::left, .point = {200, 120}, .result = RectHandle::left},
        {.handle = RectHandle::left, .point = {200.1, 120}, .result = RectHandle::right},
        {.handle = RectHandle::topLeft, .point = {250, 200}, .result = RectHandle::bottomRight},
        {.handle = RectHandle::topLeft, .point = {150, 200}, .result = RectHandle::bottomLeft},
        {.handle = RectHandle::bottom, .point = {0, 99}, .result = RectHandle::top},
        {.handle = RectHandle::bottom, .point = {0, 100}, .result = RectHandle::bottom},
        {.handle = RectHandle::top, .point = {500, 151}, .result = RectHandle::bottom},
        {.handle = RectHandle::bottomRight, .point = {50, 50}, .result = RectHandle::topLeft},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HandleLayout::effectiveHandle(c.handle, box, c.point), c.result)
            << int(c.handle) << " " << c.point.x() << "," << c.point.y();
}

TEST(HandleLayout, InsertingAndRemovingBendPoints)
{
    // A bend without bend points becomes one at its apex, then the new point
    // goes into the gap it is nearer.
    const AnnotationElement bent = element(AnnotationKindCase::arrow, Geometry::segment({0, 0}, {100, 0}),
                                           styled([](AnnotationStyle& s) { s.curvature = 20; }));
    const AnnotationElement nearStart = HandleLayout::insertingMidPoint(bent, {20, 12});
    EXPECT_EQ(nearStart.style.curvature, 0);
    EXPECT_EQ(nearStart.style.midPoints, (QList<QPointF>{{20, 12}, {50, 20}}));
    EXPECT_EQ(HandleLayout::insertingMidPoint(bent, {80, 12}).style.midPoints, (QList<QPointF>{{50, 20}, {80, 12}}));

    const AnnotationElement pair = element(AnnotationKindCase::freehand, Geometry::path({{0, 0}, {100, 0}}));
    EXPECT_EQ(HandleLayout::insertingMidPoint(pair, {300, 50}).geometry, Geometry::path({{0, 0}, {300, 50}, {100, 0}}));
    EXPECT_EQ(HandleLayout::removingMidPoint(pair, 0), pair);
    const AnnotationElement three = element(AnnotationKindCase::freehand, Geometry::path({{0, 0}, {50, 50}, {100, 0}}));
    EXPECT_EQ(HandleLayout::insertingMidPoint(three, {80, 30}).geometry.asPath()->points.at(2), QPointF(80, 30));
    EXPECT_EQ(HandleLayout::removingMidPoint(three, 1).geometry, Geometry::path({{0, 0}, {100, 0}}));
    EXPECT_EQ(HandleLayout::removingMidPoint(three, 3), three);

    const AnnotationElement label = text(QStringLiteral("x"), {0, 0});
    EXPECT_EQ(HandleLayout::insertingMidPoint(label, {50, 50}), label);

    const AnnotationElement removed = HandleLayout::removingMidPoint(nearStart, 0);
    EXPECT_EQ(removed.style.midPoints, (QList<QPointF>{{50, 20}}));
    EXPECT_FALSE(HandleLayout::removingMidPoint(removed, 0).style.midPoints.has_value());
    EXPECT_EQ(HandleLayout::removingMidPoint(removed, 1), removed);
}

TEST(HandleDrag, Leaders)
{
    const AnnotationElement label = text(QStringLiteral("Callout"), {100, 100}, 24);
    const QRectF body = LeaderSupport::bodyRect(label);
    const AnnotationElement pulled = drag(label, leaderSpawn, {600, 400});
    EXPECT_EQ(pulled.style.leaderTip, QPointF(600, 400));
    // Dragged back into the body, the leader goes.
    AnnotationElement styledLeader = pulled;
    styledLeader.style.curvature = 12;
    styledLeader.style.leaderWidth = 3;
    const AnnotationElement dropped = drag(styledLeader, segmentEnd, body.center() + QPointF(3, 2));
    EXPECT_FALSE(dropped.style.leaderTip);
    EXPECT_EQ(dropped.style.curvature, 0);
    EXPECT_FALSE(dropped.style.leaderWidth);

    // Soft snap to multiples of 30 degrees with shift, about the body centre.
    const QPointF m = body.center();
    const QPointF snapped = *drag(pulled, segmentEnd, polar(m, 200, 31), true).style.leaderTip;
    EXPECT_NEAR(angleOf(m, snapped), 30, 1e-9);
    EXPECT_NEAR(angleOf(m, *drag(pulled, segmentEnd, polar(m, 200, 35), true).style.leaderTip), 35, 1e-9);
    EXPECT_NEAR(angleOf(m, *drag(pulled, segmentEnd, polar(m, 200, 31)).style.leaderTip), 31, 1e-9);

    // The same for an arrow's end about its start.
    const AnnotationElement arrow = element(AnnotationKindCase::arrow, Geometry::segment({0, 0}, {100, 0}));
    const auto end = drag(arrow, segmentEnd, polar({0, 0}, 100, -59), true).geometry.asSegment()->to;
    EXPECT_NEAR(angleOf({0, 0}, end), -60, 1e-9);
    EXPECT_NEAR(angleOf({0, 0}, drag(arrow, segmentEnd, polar({0, 0}, 100, -55), true).geometry.asSegment()->to), -55,
                1e-9);

    // The apex of a leader sets its curvature.
    const AnnotationElement curved = drag(pulled, curveMid, {400, 100});
    EXPECT_NE(curved.style.curvature, 0);
    EXPECT_DOUBLE_EQ(curved.style.curvature,
                     SegmentCurve::curvature(LeaderSupport::visibleStartOrCenter(pulled), {600, 400}, {400, 100}));
}

TEST(HandleDrag, Boxes)
{
    // Past the opposite edge the box flips.
    const AnnotationElement box = rectangle({100, 100, 100, 50});
    EXPECT_EQ(drag(box, Handle::box(RectHandle::right), {60, 0}).geometry, Geometry::rect({60, 100, 40, 50}));
    // Shift makes a square at a corner; with option it grows about the centre.
    EXPECT_EQ(drag(box, Handle::box(RectHandle::bottomRight), {300, 170}, true).geometry,
              Geometry::rect({100, 100, 200, 200}));
    EXPECT_EQ(drag(box, Handle::box(RectHandle::bottomRight), {300, 170}, true, true).geometry,
              Geometry::rect({0, -25, 300, 300}));

    // A picture keeps its proportions unless shift is held.
    const AnnotationElement picture = element(AnnotationKindCase::image, Geometry::rect({100, 100, 200, 100}));
    EXPECT_EQ(drag(picture, Handle::box(RectHandle::top), {0, 0}).geometry, Geometry::rect({0, 0, 400, 200}));
    EXPECT_EQ(drag(picture, Handle::box(RectHandle::top), {0, 0}, true).geometry, Geometry::rect({100, 0, 200, 200}));
    EXPECT_EQ(drag(picture, Handle::box(RectHandle::topLeft), {0, 90}).geometry, Geometry::rect({0, 50, 300, 150}));

    // The bare geometry overload of the capture overlays.
    EXPECT_EQ(HandleLayout::resize(Geometry::rect({0, 0, 10, 10}), Handle::box(RectHandle::left), {-5, 3}, false,
                                   false),
              Geometry::rect({-5, 0, 15, 10}));
    EXPECT_EQ(HandleLayout::resize(Geometry::rect({0, 0, 10, 10}), segmentEnd, {-5, 3}, false, false),
              Geometry::rect({0, 0, 10, 10}));

    // The corner-radius knob: inwards by 5 grows the radius by 5.
    AnnotationElement rounded = rectangle({0, 0, 200, 200});
    rounded.style.cornerRadius = 30;
    EXPECT_EQ(drag(rounded, Handle::of(Type::cornerRadius), {35, 40}).style.cornerRadius, 35);
    EXPECT_EQ(drag(rounded, Handle::of(Type::cornerRadius), {-100, 40}).style.cornerRadius, 0);

    // Lens handles are the canvas's own.
    const AnnotationElement lens = element(AnnotationKindCase::magnifier, Geometry::rect({0, 0, 200, 200}));
    EXPECT_EQ(HandleLayout::resize(lens, Handle::of(Type::lensZoom), {10, 10}, false, false), lens);

    // A freehand stroke is stretched, not cut.
    const AnnotationElement stroke =
        element(AnnotationKindCase::freehand, Geometry::path({{10, 10}, {30, 50}, {60, 20}}));
    EXPECT_EQ(drag(stroke, Handle::box(RectHandle::right), {110, 0}).geometry,
              Geometry::path({{10, 10}, {50, 50}, {110, 20}}));
}

TEST(HandleDrag, BadgesTextsWatermarksAndBends)
{
    const AnnotationElement b = badge({100, 100}, 20);
    const QPointF corner = handlePoint(b, Handle::box(RectHandle::bottomRight));
    EXPECT_DOUBLE_EQ(drag(b, Handle::box(RectHandle::bottomRight), QPointF(100, 100) + (corner - QPointF(100, 100)) * 2)
                         .style.fontSize,
                     40);
    EXPECT_EQ(drag(b, Handle::box(RectHandle::bottomRight), {100, 100}).style.fontSize, 8);

    // A text corner drag keeps the opposite frame corner; shift gives whole sizes.
    const AnnotationElement label = text(QStringLiteral("Resize me"), {100, 100}, 24);
    const QPointF topLeft = handlePoint(label, Handle::box(RectHandle::topLeft));
    const QPointF bottomRight = handlePoint(label, Handle::box(RectHandle::bottomRight));
    const AnnotationElement grown = drag(label, Handle::box(RectHandle::bottomRight), bottomRight + QPointF(37, 11));
    EXPECT_GT(grown.style.fontSize, 24);
    EXPECT_NE(grown.style.fontSize, std::round(grown.style.fontSize));
    expectNear(handlePoint(grown, Handle::box(RectHandle::topLeft)), topLeft, 1e-9);
    const AnnotationElement whole =
        drag(label, Handle::box(RectHandle::bottomRight), bottomRight + QPointF(37, 11), true);
    EXPECT_EQ(whole.style.fontSize, std::round(whole.style.fontSize));
    expectNear(handlePoint(whole, Handle::box(RectHandle::topLeft)), topLeft, 1e-9);
    const AnnotationElement fromTopLeft = drag(label, Handle::box(RectHandle::topLeft), topLeft - QPointF(30, 10));
    expectNear(handlePoint(fromTopLeft, Handle::box(RectHandle::bottomRight)), bottomRight, 1e-9);

    // Watermark dial: within 1 pixel the angle stays; the spacing floor is 0.3.
    AnnotationElement mark =
        element(AnnotationKind::watermark(QStringLiteral("DRAFT")), Geometry::rect({0, 0, 400, 300}));
    mark.style.watermarkAngle = -45;
    const AnnotationElement still = drag(mark, Handle::of(Type::watermarkDial), {200.5, 150.5});
    EXPECT_EQ(still.style.watermarkAngle, -45);
    EXPECT_EQ(still.style.watermarkSpacing, 0.3);
    // Dragged to its own handle position the dial changes nothing; shift snaps to 15 degrees.
    mark.style.watermarkAngle = -40;
    mark.style.watermarkSpacing = 1.5;
    const AnnotationElement same =
        drag(mark, Handle::of(Type::watermarkDial), handlePoint(mark, Handle::of(Type::watermarkDial)));
    EXPECT_NEAR(same.style.watermarkAngle, -40, 1e-9);
    EXPECT_NEAR(same.style.watermarkSpacing, 1.5, 1e-9);
    EXPECT_NEAR(drag(mark, Handle::of(Type::watermarkDial), handlePoint(mark, Handle::of(Type::watermarkDial)), true)
                    .style.watermarkAngle,
                -45, 1e-9);
    // The size grip scales the font with its distance from the anchor.
    const QPointF grip = handlePoint(mark, Handle::box(RectHandle::bottomRight));
    EXPECT_NEAR(drag(mark, Handle::box(RectHandle::bottomRight), QPointF(200, 150) + (grip - QPointF(200, 150)) * 2)
                    .style.fontSize,
                2 * mark.style.fontSize, 1e-9);

    // A bend point within 4 pixels of its neighbours' line lands on it.
    AnnotationElement arrow = element(AnnotationKindCase::arrow, Geometry::segment({0, 0}, {100, 0}));
    arrow.style.midPoints = QList<QPointF>{{50, 30}};
    EXPECT_EQ(drag(arrow, Handle::midPoint(0), {40, 3.9}).style.midPoints, (QList<QPointF>{{40, 0}}));
    EXPECT_EQ(drag(arrow, Handle::midPoint(0), {40, 4}).style.midPoints, (QList<QPointF>{{40, 4}}));
}

TEST(HandleDrag, RotatedResizeKeepsTheFixedSideOnScreen)
{
    const struct {
        double angle;
        RectHandle handle;
        QPointF localTarget;
        int fixedA, fixedB;  // corners (TL, TR, BR, BL) that must not move
    } cases[] = {
        {.angle = 30, .handle = RectHandle::right, .localTarget = {260, 120}, .fixedA = 0, .fixedB = 3},
        {.angle = -75, .handle = RectHandle::right, .localTarget = {150, 90}, .fixedA = 0, .fixedB = 3},
        {.angle = 90, .handle = RectHandle::bottom, .localTarget = {150, 260}, .fixedA = 0, .fixedB = 1},
        {.angle = 200, .handle = RectHandle::topLeft, .localTarget = {40, 60}, .fixedA = 2, .fixedB = 2},
        {.angle = 45, .handle = RectHandle::bottomRight, .localTarget = {300, 250}, .fixedA = 0, .fixedB = 0},
    };
    for (const auto& c : cases) {
        const AnnotationElement e = rectangle({100, 100, 100, 50}, c.angle);
        const QRectF before = e.geometry.boundingBox();
        const auto cornersBefore = ElementRotation::worldCorners(before, e);
        // The pointer in image coordinates where the user sees the handle go.
        const QPointF pointer = ElementRotation::toWorld(c.localTarget, e);
        const AnnotationElement after = drag(e, Handle::box(c.handle), pointer);
        ASSERT_NE(after.geometry, e.geometry) << c.angle;
        const auto cornersAfter = ElementRotation::worldCorners(after.geometry.boundingBox(), after);
        for (int corner : {c.fixedA, c.fixedB}) {
            SCOPED_TRACE(std::to_string(c.angle) + " corner " + std::to_string(corner));
            expectNear(cornersAfter[corner], cornersBefore[corner], 1e-9);
        }
    }
}
