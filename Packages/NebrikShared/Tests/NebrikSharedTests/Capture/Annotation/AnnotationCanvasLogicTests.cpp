// The canvas without its widget: conversions, cursor keys, hit zones, the
// cursor choice, wheel and pinch routing, the drop's refusal and the dirty
// rectangle, against a recording editor. View space is y down.
#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"

#include "NebrikAnnotation/ElementBounds.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikAnnotation;
using Testing::makeElement;
using Testing::RecordingAnnotationEditor;
using Kind = AnnotationCanvasCursor::Kind;

namespace {

struct Fixture {
    RecordingAnnotationEditor editor;
    AnnotationCanvasLogic logic{editor};
    Fixture(QSize image = {400, 300}, QSizeF view = {800, 800})
    {
        editor.doc.base = QImage(image, QImage::Format_ARGB32_Premultiplied);
        editor.doc.base.fill(Qt::white);
        logic.mapping().setViewSize(view);
    }
    QUuid add(AnnotationElement element)
    {
        editor.doc.elements.append(element);
        return element.id;
    }
};

void expectPoint(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

}  // namespace

TEST(AnnotationCanvasLogic, ContentRectFitsCentresAndZooms)
{
    Fixture f;
    EXPECT_EQ(f.logic.mapping().contentRect(), QRectF(0, 100, 800, 600));
    EXPECT_DOUBLE_EQ(f.logic.mapping().imageScale(), 2);
    expectPoint(f.logic.mapping().viewPoint({0, 0}), {0, 100});
    expectPoint(f.logic.mapping().viewPoint({400, 300}), {800, 700});
    // Below the pointer is a larger y.
    EXPECT_GT(f.logic.mapping().viewPoint({0, 10}).y(), f.logic.mapping().viewPoint({0, 0}).y());

    f.logic.mapping().setZoomScale(2);
    EXPECT_EQ(f.logic.mapping().contentRect(), QRectF(-400, -200, 1600, 1200));
    expectPoint(f.logic.mapping().imagePoint({400, 400}), {200, 150});

    // Zoom stays finite within 1…6.
    for (double bad :
         {0.0, -3.0, 100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        f.logic.mapping().setZoomScale(bad);
        EXPECT_TRUE(std::isfinite(f.logic.mapping().zoomScale()));
        EXPECT_GE(f.logic.mapping().zoomScale(), 1);
        EXPECT_LE(f.logic.mapping().zoomScale(), 6);
    }
}

TEST(AnnotationCanvasLogic, ConversionsRoundTripAndStandardise)
{
    for (double zoom : {1.0, 2.5, 6.0}) {
        Fixture f({1000, 300}, {640, 480});
        f.logic.mapping().setZoomScale(zoom);
        for (QPointF p : {QPointF(0, 0), QPointF(13.25, 290), QPointF(-50, 1200), QPointF(999.5, 0.5)}) {
            const QPointF back = f.logic.mapping().imagePoint(f.logic.mapping().viewPoint(p));
            EXPECT_NEAR(back.x(), p.x(), 1e-9);
            EXPECT_NEAR(back.y(), p.y(), 1e-9);
        }
        const QRectF r(120, 40, -60, 90);  // negative width
        const QRectF back = f.logic.mapping().imageRect(f.logic.mapping().viewRect(r));
        EXPECT_NEAR(back.x(), r.normalized().x(), 1e-9);
        EXPECT_NEAR(back.width(), r.normalized().width(), 1e-9);
        EXPECT_NEAR(back.height(), r.normalized().height(), 1e-9);
        // A view rectangle with a negative height is read standardised.
        const QRectF v(100, 300, 50, -80);
        EXPECT_EQ(f.logic.mapping().imageRect(v), f.logic.mapping().imageRect(v.normalized()));
    }
    // An empty document or view: the view's bounds, and finite conversions.
    Fixture empty({0, 0}, {300, 200});
    EXPECT_EQ(empty.logic.mapping().contentRect(), QRectF(0, 0, 300, 200));
    EXPECT_TRUE(std::isfinite(empty.logic.mapping().imagePoint({10, 10}).x()));
    Fixture noView({400, 300}, {0, 0});
    EXPECT_GE(noView.logic.mapping().imageScale(), 0.0001);
    EXPECT_TRUE(std::isfinite(noView.logic.mapping().imagePoint({10, 10}).y()));
}

TEST(AnnotationCanvasLogic, CursorKeysRoundAtBucketEdges)
{
    namespace K = AnnotationCanvasCursorKeys;
    const struct {
        RectHandle handle;
        double rotation;
        int key;
    } resize[] = {
        {RectHandle::topLeft, 0, 135},   {RectHandle::left, 0, 0},          {RectHandle::top, 0, 90},
        {RectHandle::topLeft, 180, 135}, {RectHandle::topLeft, 7, 135},     {RectHandle::topLeft, 8, 120},
        {RectHandle::topRight, 0, 45},   {RectHandle::bottomRight, 0, 135}, {RectHandle::right, -30, 30},
        {RectHandle::top, 720, 90},
    };
    for (const auto& c : resize)
        EXPECT_EQ(K::resizeKey(c.handle, c.rotation), c.key) << int(c.handle) << " at " << c.rotation;
    EXPECT_FALSE(K::resizeKey(RectHandle::top, std::numeric_limits<double>::quiet_NaN()));

    const struct {
        double degrees;
        int key;
    } turns[] = {{0, 0}, {7, 0}, {8, 15}, {-7.5, 345}, {360, 0}, {-5, 0}, {352.5, 0}, {1e300, 0}};
    for (const auto& c : turns) {
        EXPECT_EQ(K::rotationKey(c.degrees), c.key) << c.degrees;
        EXPECT_EQ(K::cornerRadiusKey(c.degrees), c.key) << c.degrees;
    }
    EXPECT_EQ(K::rotationKey(std::numeric_limits<double>::infinity()), 0);

    const struct {
        double diameter;
        int pen, badge;
    } sizes[] = {{2.4, 4, 16},
                 {3.6, 4, 16},
                 {12, 12, 16},
                 {16.5, 17, 17},
                 {500, 96, 128},
                 {-20, 4, 16},
                 {std::numeric_limits<double>::quiet_NaN(), 4, 16},
                 {1e308, 96, 128}};
    for (const auto& c : sizes) {
        EXPECT_EQ(K::penDiameter(c.diameter), c.pen) << c.diameter;
        EXPECT_EQ(K::badgeDiameter(c.diameter), c.badge) << c.diameter;
    }
    // Alpha is not part of the pen and badge keys.
    const RGBAColor red = RGBAColor::redColor();
    RGBAColor faint = red;
    faint.alpha = 0.2;
    EXPECT_EQ(K::penCacheKey(12, red), K::penCacheKey(12, faint));
    EXPECT_EQ(K::penCacheKey(12, red), QStringLiteral("12-1-0.23-0.19"));
    EXPECT_EQ(K::badgeCacheKey(QStringLiteral("3"), red, 40), K::badgeCacheKey(QStringLiteral("3"), faint, 40));
    EXPECT_EQ(K::badgeFirstLine(QStringLiteral("A\nB")), QStringLiteral("A"));
}

TEST(AnnotationCanvasLogic, HandleBoxesAndLensEligibility)
{
    // Scale 1: a 400 × 300 document in a 400 × 300 view.
    Fixture f({400, 300}, {400, 300});
    const QUuid rect = f.add(makeElement(AnnotationKindCase::rectangle, Geometry::rect({100, 100, 100, 80})));
    f.editor.selected = rect;
    f.logic.pointerMoved({150, 140}, {});  // inside: the rectangle is hovered
    // topLeft at (100, 100): 6 and 6 away hits, 8 and 0 does not.
    EXPECT_EQ(f.logic.handleHit({106, 106}), Handle::box(RectHandle::topLeft));
    EXPECT_EQ(f.logic.handleHit({94, 94}), Handle::box(RectHandle::topLeft));
    EXPECT_FALSE(f.logic.handleHit({92, 100}).has_value() &&
                 *f.logic.handleHit({92, 100}) == Handle::box(RectHandle::topLeft));

    // A magnifier's pan knob: hit up to 11 points away, only while hovered.
    Fixture m({400, 300}, {400, 300});
    AnnotationElement lens = makeElement(AnnotationKindCase::magnifier, Geometry::rect({100, 50, 200, 200}));
    const QUuid lensID = m.add(lens);
    m.editor.selected = lensID;
    std::optional<QPointF> panPoint;
    for (const PlacedHandle& placed : m.logic.worldHandles(lens))
        if (placed.handle.type == Handle::Type::lensPan)
            panPoint = placed.point;
    ASSERT_TRUE(panPoint);
    const QPointF near = m.logic.mapping().viewPoint(*panPoint) + QPointF(10.5, -10.5);
    m.logic.pointerExited();
    EXPECT_NE(m.logic.handleHit(near), Handle::of(Handle::Type::lensPan));
    m.logic.pointerMoved(m.logic.mapping().viewPoint(*panPoint), {});
    ASSERT_TRUE(m.logic.selectedRectHovered());
    EXPECT_EQ(m.logic.handleHit(near), Handle::of(Handle::Type::lensPan));
    EXPECT_NE(m.logic.handleHit(near + QPointF(1, 0)), Handle::of(Handle::Type::lensPan));
    // While the lens is dragged the knob stays hot without the hover.
    m.logic.pointerExited();
    m.logic.beginGesture(AnnotationCanvasLogic::LensPan{});
    EXPECT_EQ(m.logic.handleHit(near), Handle::of(Handle::Type::lensPan));
}

TEST(AnnotationCanvasLogic, CornerRadiusHandleNeedsTheHoverOrItsOwnHeat)
{
    // Scale 0.25: the 12-pixel margin is 3 points, less than the 7-point box.
    Fixture f({1600, 1200}, {400, 300});
    ASSERT_DOUBLE_EQ(f.logic.mapping().imageScale(), 0.25);
    AnnotationElement rect = makeElement(AnnotationKindCase::rectangle, Geometry::rect({400, 400, 800, 600}));
    rect.style.cornerRadius = 200;
    f.add(rect);
    f.editor.selected = rect.id;
    std::optional<QPointF> knob;
    for (const PlacedHandle& placed : f.logic.worldHandles(rect))
        if (placed.handle.type == Handle::Type::cornerRadius)
            knob = f.logic.mapping().viewPoint(placed.point);
    ASSERT_TRUE(knob);
    // Not hovered and not hot: not hit.
    EXPECT_NE(f.logic.handleHit(*knob), Handle::of(Handle::Type::cornerRadius));
    f.logic.pointerMoved(*knob, {});
    EXPECT_TRUE(f.logic.selectedRectHovered());
    EXPECT_EQ(f.logic.hoveredHandle(), Handle::of(Handle::Type::cornerRadius));
    // Once hot it stays hot anywhere in its box, and a lens drag turns it off.
    EXPECT_EQ(f.logic.handleHit(*knob + QPointF(6.5, -6.5)), Handle::of(Handle::Type::cornerRadius));
    f.logic.beginGesture(AnnotationCanvasLogic::LensDialDrag{});
    EXPECT_NE(f.logic.handleHit(*knob), Handle::of(Handle::Type::cornerRadius));
}

TEST(AnnotationCanvasLogic, RotateZoneIsARingOutsideTheCorners)
{
    Fixture f({400, 300}, {400, 300});
    const QUuid id = f.add(makeElement(AnnotationKindCase::rectangle, Geometry::rect({100, 100, 100, 80})));
    f.editor.selected = id;
    const AnnotationElement element = f.editor.doc.elements.first();
    const QRectF box = ElementBounds::visualBox(element);
    const QPointF corner = f.logic.mapping().viewPoint(box.topLeft());
    const struct {
        QPointF offset;
        std::optional<RectHandle> zone;
    } cases[] = {
        {{-20, -20}, std::nullopt},         // about 28 away
        {{-10, -10}, RectHandle::topLeft},  // about 14 away, outwards
        {{10, 10}, std::nullopt},           // inside the box
        {{-5, -5}, std::nullopt},           // about 7: inside the inner radius
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.logic.rotateZoneHit(corner + c.offset), c.zone) << c.offset.x();

    // Turned 90°: the top-left corner now lies at the top right and faces up-right.
    f.editor.doc.elements[0].style.rotation = 90;
    const AnnotationElement turned = f.editor.doc.elements.first();
    EXPECT_NEAR(AnnotationCanvasLogic::outwardViewDegrees(RectHandle::topLeft, turned), 45, 1e-9);
    EXPECT_NEAR(AnnotationCanvasLogic::outwardViewDegrees(RectHandle::topLeft, element), 135, 1e-9);
    // Arrows, lines, highlighters and watermarks have none; nor a multiple selection.
    Fixture a({400, 300}, {400, 300});
    const QUuid arrow = a.add(makeElement(AnnotationKindCase::arrow, Geometry::segment({100, 100}, {300, 200})));
    a.editor.selected = arrow;
    EXPECT_FALSE(a.logic.rotateZoneHit({90, 90}));
    f.editor.coSelectedOrder = {QUuid::createUuid()};
    EXPECT_FALSE(f.logic.rotateZoneHit(corner + QPointF(-10, -10)));
}

TEST(AnnotationCanvasLogic, CursorFollowsToolModifiersAndHandles)
{
    Fixture f({400, 300}, {400, 300});
    const QPointF empty(20, 20);
    const struct {
        AnnotationTool tool;
        Kind kind;
    } tools[] = {
        {AnnotationTool::select, Kind::arrow},        {AnnotationTool::arrow, Kind::crosshair},
        {AnnotationTool::rectangle, Kind::crosshair}, {AnnotationTool::freehand, Kind::pen},
        {AnnotationTool::highlighter, Kind::pen},     {AnnotationTool::text, Kind::iBeam},
        {AnnotationTool::watermark, Kind::iBeam},     {AnnotationTool::stepBadge, Kind::badge},
        {AnnotationTool::mosaic, Kind::crosshair},    {AnnotationTool::crop, Kind::crosshair},
    };
    for (const auto& c : tools) {
        f.editor.currentTool = c.tool;
        EXPECT_EQ(f.logic.pointerMoved(empty, {}).cursor->kind, c.kind) << Platform::toRaw(c.tool).toStdString();
        // Command over empty canvas: the marquee, with any tool.
        EXPECT_EQ(f.logic.pointerMoved(empty, Qt::ControlModifier).cursor->kind, Kind::marquee);
    }
    // The pen ring: a width of 1 at scale 1 gives the 4-point minimum.
    f.editor.currentTool = AnnotationTool::freehand;
    f.editor.width = 1;
    EXPECT_EQ(f.logic.pointerMoved(empty, {}).cursor->key, 4);
    // The badge: font 8 at scale 0.5 → diameter 12 → the 16-point minimum.
    Fixture half({800, 600}, {400, 300});
    half.editor.currentTool = AnnotationTool::stepBadge;
    half.editor.style.fontSize = 8;
    half.editor.stepLabel = QStringLiteral("4\nx");
    const AnnotationCanvasCursor badge = *half.logic.pointerMoved(empty, {}).cursor;
    EXPECT_EQ(badge.key, 16);
    EXPECT_EQ(badge.label, QStringLiteral("4"));

    // Over an element: the open hand, also with Command.
    f.add(makeElement(AnnotationKindCase::rectangle, Geometry::rect({100, 100, 100, 80})));
    EXPECT_EQ(f.logic.pointerMoved({100, 140}, {}).cursor->kind, Kind::openHand);
    EXPECT_EQ(f.logic.pointerMoved({100, 140}, Qt::ControlModifier).cursor->kind, Kind::openHand);

    // Space-bar move mode: the open hand everywhere; an inline field: nothing changes.
    f.editor.spacePan = true;
    EXPECT_EQ(f.logic.pointerMoved(empty, {}).cursor->kind, Kind::openHand);
    f.editor.spacePan = false;
    f.logic.fieldOpened(AnnotationCanvasLogic::InlineKind::text);
    const auto hovered = f.logic.hoveredID();
    const AnnotationCanvasLogic::HoverResult none = f.logic.pointerMoved(empty, {});
    EXPECT_FALSE(none.cursor);
    EXPECT_EQ(f.logic.hoveredID(), hovered);
}

TEST(AnnotationCanvasLogic, ModifierKeysChangeTheCursorWithoutAMove)
{
    Fixture f({400, 300}, {400, 300});
    AnnotationElement arrow = makeElement(AnnotationKindCase::arrow, Geometry::segment({100, 100}, {300, 100}));
    arrow.style.midPoints = QList<QPointF>{QPointF(200, 150)};
    f.add(arrow);
    f.editor.selected = arrow.id;
    const QPointF mid = f.logic.mapping().viewPoint({200, 150});
    // Option over the bend point: point delete; let go: the resize fallback, the arrow.
    EXPECT_EQ(f.logic.pointerMoved(mid, Qt::AltModifier).cursor->kind, Kind::pointDelete);
    EXPECT_EQ(f.logic.modifiersChanged(mid, {})->kind, Kind::arrow);
    EXPECT_EQ(f.logic.modifiersChanged(mid, Qt::AltModifier)->kind, Kind::pointDelete);

    // Option over a selected freehand stroke: point add; without: the open hand.
    Fixture p({400, 300}, {400, 300});
    const AnnotationElement pen =
        makeElement(AnnotationKindCase::freehand, Geometry::path({{50, 50}, {150, 60}, {250, 50}, {350, 70}}));
    p.add(pen);
    p.editor.selected = pen.id;
    const QPointF onStroke = p.logic.mapping().viewPoint({100, 55});
    EXPECT_EQ(p.logic.pointerMoved(onStroke, {}).cursor->kind, Kind::openHand);
    EXPECT_EQ(p.logic.modifiersChanged(onStroke, Qt::AltModifier)->kind, Kind::pointAdd);
    // Command over empty canvas after the move: the marquee at once.
    EXPECT_EQ(p.logic.pointerMoved({20, 280}, {}).cursor->kind, Kind::arrow);
    EXPECT_EQ(p.logic.modifiersChanged({20, 280}, Qt::ControlModifier)->kind, Kind::marquee);
    // Outside the view nothing is chosen.
    EXPECT_FALSE(p.logic.modifiersChanged({-5, 20}, Qt::ControlModifier));
}

TEST(AnnotationCanvasLogic, ResizeCursorsTurnWithTheElement)
{
    Fixture f({400, 300}, {400, 300});
    AnnotationElement rect = makeElement(AnnotationKindCase::rectangle, Geometry::rect({100, 100, 200, 100}));
    rect.style.rotation = 30;
    f.add(rect);
    f.editor.selected = rect.id;
    for (const PlacedHandle& placed : f.logic.worldHandles(rect)) {
        if (placed.handle.type != Handle::Type::rect)
            continue;
        const AnnotationCanvasCursor cursor =
            *f.logic.pointerMoved(f.logic.mapping().viewPoint(placed.point), {}).cursor;
        EXPECT_EQ(cursor.kind, Kind::resize);
        EXPECT_EQ(cursor.key, *AnnotationCanvasCursorKeys::resizeKey(placed.handle.rectHandle, 30));
    }
}

TEST(AnnotationCanvasLogic, WheelRoutesOpacityLeaderSizeAndZoom)
{
    using AK = AnnotationCanvasLogic::Adjustment::Kind;
    Fixture f({400, 300}, {400, 300});
    const QUuid rect = f.add(makeElement(AnnotationKindCase::rectangle, Geometry::rect({100, 100, 100, 80})));
    const QPointF over(150, 100);
    f.logic.pointerMoved(over, {});
    ASSERT_EQ(f.logic.hoveredID(), rect);
    const QString id = RecordingAnnotationEditor::u(rect);
    const struct {
        QPointF delta;
        bool precise;
        Qt::KeyboardModifiers modifiers;
        QString call;
        QString readout;
    } opacity[] = {
        {{0, -1}, false, Qt::ControlModifier, QStringLiteral("adjustOpacity(%1,-1)"), QStringLiteral("97%")},
        {{0, -1},
         false,
         Qt::ControlModifier | Qt::ShiftModifier,
         QStringLiteral("adjustOpacity(%1,-10)"),
         QStringLiteral("67%")},
        // Precise deltas count a tenth; a horizontal-only step acts alike.
        {{0, 30}, true, Qt::ControlModifier, QStringLiteral("adjustOpacity(%1,3)"), QStringLiteral("76%")},
        {{-2, 0}, false, Qt::ControlModifier, QStringLiteral("adjustOpacity(%1,-2)"), QStringLiteral("70%")},
    };
    for (const auto& c : opacity) {
        const auto result = f.logic.wheel({c.delta, c.precise, over, c.modifiers}, false);
        EXPECT_EQ(f.editor.last(), c.call.arg(id));
        EXPECT_EQ(result.kind, AK::opacity);
        EXPECT_EQ(result.readout, c.readout);
        EXPECT_EQ(result.readoutAt, over);
    }
    // Command with nothing hovered or selected does nothing.
    f.logic.pointerMoved({20, 20}, {});
    f.editor.calls.clear();
    EXPECT_EQ(f.logic.wheel({{0, 1}, false, {20, 20}, Qt::ControlModifier}, false).kind, AK::none);
    EXPECT_TRUE(f.editor.calls.isEmpty());

    // Nothing selected in the select tool: the view zooms by 4 % a notch, 1…6.
    const auto zoomed = f.logic.wheel({{0, 1}, false, {20, 20}, {}}, false);
    EXPECT_EQ(zoomed.kind, AK::zoom);
    EXPECT_DOUBLE_EQ(f.logic.mapping().zoomScale(), 1.04);
    for (int i = 0; i < 200; ++i)
        f.logic.wheel({{0, 1}, false, {20, 20}, Qt::ShiftModifier}, false);
    EXPECT_DOUBLE_EQ(f.logic.mapping().zoomScale(), 6);
    for (int i = 0; i < 200; ++i)
        f.logic.wheel({{0, -1}, false, {20, 20}, {}}, false);
    EXPECT_DOUBLE_EQ(f.logic.mapping().zoomScale(), 1);
    // With the host's region zoom, the step goes there without the Shift factor.
    const auto region = f.logic.wheel({{0, 1}, false, {20, 20}, Qt::ShiftModifier}, true);
    EXPECT_EQ(region.kind, AK::regionZoom);
    EXPECT_DOUBLE_EQ(region.regionZoomStep, 1);
    EXPECT_DOUBLE_EQ(f.logic.mapping().zoomScale(), 1);

    // A selection: its size; another tool with nothing selected: the tool's size.
    f.editor.selected = rect;
    f.logic.wheel({{0, 1}, false, {20, 20}, Qt::ShiftModifier}, false);
    EXPECT_EQ(f.editor.last(), QStringLiteral("adjustPrimaryProperty(10)"));
    f.editor.selected.reset();
    f.editor.currentTool = AnnotationTool::freehand;
    const auto tool = f.logic.wheel({{0, 1}, false, {20, 20}, {}}, false);
    EXPECT_EQ(f.editor.last(), QStringLiteral("adjustToolProperty(1)"));
    ASSERT_TRUE(tool.penCursor);
    EXPECT_EQ(tool.penCursor->key, 5);  // the width follows: 4 + 1 at scale 1
    f.editor.currentTool = AnnotationTool::arrow;
    f.editor.calls.clear();
    EXPECT_EQ(f.logic.wheel({{0, 0}, false, {20, 20}, {}}, false).kind, AK::none);
    EXPECT_TRUE(f.editor.calls.isEmpty());
}

TEST(AnnotationCanvasLogic, WheelPrefersTheLeaderAndTheInlineField)
{
    using AK = AnnotationCanvasLogic::Adjustment::Kind;
    Fixture f({400, 300}, {400, 300});
    AnnotationElement text = makeElement(AnnotationKind::text(QStringLiteral("Note")), Geometry::point({50, 50}));
    text.style.leaderTip = QPointF(300, 250);
    const QUuid id = f.add(text);
    f.editor.selected = id;
    // Over the leader the wheel widens it, not the font.
    const QPointF onLeader = f.logic.mapping().viewPoint({300, 250});
    const auto leader = f.logic.wheel({{0, 1}, false, onLeader, {}}, false);
    EXPECT_EQ(leader.kind, AK::leader);
    EXPECT_EQ(f.editor.last(), QStringLiteral("adjustLeaderWidth(%1,1)").arg(RecordingAnnotationEditor::u(id)));
    // With an inline field open: the typed text's size, also with Command held.
    f.logic.fieldOpened(AnnotationCanvasLogic::InlineKind::stepBadge);
    const auto typed = f.logic.wheel({{0, 1}, false, onLeader, Qt::ControlModifier}, false);
    EXPECT_EQ(typed.kind, AK::editingFont);
    EXPECT_EQ(f.editor.last(), QStringLiteral("adjustEditingFontSize(1)"));
    EXPECT_DOUBLE_EQ(f.logic.inlineBadgeRadius(), 30);
}

TEST(AnnotationCanvasLogic, PinchIsConsumedOnlyOverTheFrontmostCanvas)
{
    using AK = AnnotationCanvasLogic::Adjustment::Kind;
    Fixture f({400, 300}, {400, 300});
    f.editor.currentTool = AnnotationTool::freehand;
    const QPointF inside(200, 150);
    EXPECT_FALSE(f.logic.pinch(0.1, inside, {}, false));  // another window in front
    EXPECT_FALSE(f.logic.pinch(0.1, {-1, 150}, {}, true));
    EXPECT_FALSE(f.logic.pinch(0, inside, {}, true));
    EXPECT_TRUE(f.editor.calls.isEmpty());
    const auto sized = f.logic.pinch(0.1, inside, {}, true);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->kind, AK::toolSize);
    EXPECT_EQ(f.editor.last(), QStringLiteral("adjustToolProperty(2)"));
    // The select tool with nothing selected: a pinch never zooms the view.
    f.editor.currentTool = AnnotationTool::select;
    EXPECT_FALSE(f.logic.pinch(0.1, inside, {}, true));
    EXPECT_DOUBLE_EQ(f.logic.mapping().zoomScale(), 1);
    // Command with an inline field open is no opacity change but the field's size.
    f.logic.fieldOpened(AnnotationCanvasLogic::InlineKind::text);
    const auto typed = f.logic.pinch(0.05, inside, Qt::ControlModifier | Qt::ShiftModifier, true);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->kind, AK::editingFont);
    EXPECT_EQ(f.editor.last(), QStringLiteral("adjustEditingFontSize(10)"));
}

TEST(AnnotationCanvasLogic, DropIsRefusedWhileTypingOrReadingText)
{
    Fixture f;
    const struct {
        bool inlineOpen, ocr, canImport, accepted;
    } cases[] = {
        {false, false, true, true},
        {true, false, true, false},
        {false, true, true, false},
        {false, false, false, false},
    };
    for (const auto& c : cases) {
        if (c.inlineOpen)
            f.logic.fieldOpened(AnnotationCanvasLogic::InlineKind::text);
        else
            f.logic.fieldClosed();
        f.editor.ocr = c.ocr;
        EXPECT_EQ(f.logic.acceptsDrop(c.canImport), c.accepted);
    }
}

TEST(AnnotationCanvasLogic, DirtyRectCoversShadowsChromeAndWatchingLenses)
{
    Fixture f({400, 300}, {400, 300});
    EXPECT_FALSE(f.logic.interactionDirtyRect());
    f.editor.marquee = QRectF(10, 20, 30, 40);
    EXPECT_EQ(f.logic.interactionDirtyRect(), QRectF(8, 18, 34, 44));
    f.editor.marquee.reset();

    // A shadow that falls far: the rectangle covers where it lands.
    AnnotationElement shadowed = makeElement(AnnotationKindCase::rectangle, Geometry::rect({150, 100, 50, 50}));
    shadowed.style.shadow = true;
    shadowed.style.shadowRadius = 30;
    shadowed.style.shadowOffset = QSizeF(60, -60);
    shadowed.style.lineWidth = 1;
    f.add(shadowed);
    f.editor.selected = shadowed.id;
    const QRectF dirty = *f.logic.interactionDirtyRect();
    const double reach = std::hypot(60.0, 60.0) + 3 * 30;
    EXPECT_TRUE(dirty.contains(QRectF(150 - reach, 100 - reach, 50 + 2 * reach, 50 + 2 * reach)));

    // A mosaic being moved also repaints every magnifier (they show the redacted base).
    Fixture m({400, 300}, {400, 300});
    const AnnotationElement mosaic = makeElement(AnnotationKindCase::mosaic, Geometry::rect({10, 10, 40, 40}));
    const AnnotationElement lens = makeElement(AnnotationKindCase::magnifier, Geometry::rect({300, 200, 80, 80}));
    m.add(mosaic);
    m.add(lens);
    m.editor.selected = mosaic.id;
    EXPECT_TRUE(m.logic.interactionDirtyRect()->contains(m.logic.mapping().viewRect(lens.geometry.boundingBox())));
    // A rectangle being moved does not.
    const AnnotationElement plain = makeElement(AnnotationKindCase::rectangle, Geometry::rect({10, 10, 20, 20}));
    m.add(plain);
    m.editor.selected = plain.id;
    EXPECT_FALSE(m.logic.interactionDirtyRect()->contains(m.logic.mapping().viewPoint({380, 280})));
}
