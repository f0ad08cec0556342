// Shaping drafts on their own: what a drag makes of each kind, the bend easing
// in and settling, and which drafts are too small to keep.
#include "NebrikShared/Capture/Annotation/Live/LiveDrafting.h"

#include <gtest/gtest.h>

using namespace NebrikAnnotation;
using NebrikShared::LiveDrafting;

namespace {

AnnotationElement make(AnnotationKind kind, Geometry geometry)
{
    return {QUuid::createUuid(), std::move(kind), std::move(geometry), AnnotationStyle::defaults()};
}

struct Bend {
    std::optional<bool> ticking;
    LiveDrafting drafting{[this](bool on) { ticking = on; }};
};

}  // namespace

TEST(LiveDrafting, ADragGrowsStrokesAndBadgeLeaders)
{
    Bend owner;
    AnnotationElement stroke = make(AnnotationKindCase::freehand, Geometry::path({{0, 0}}));
    EXPECT_TRUE(owner.drafting.reshape(stroke, std::nullopt, {0, 0}, {10, 1}, false, false));
    EXPECT_EQ(stroke.geometry.asPath()->points.size(), 2);
    // Constrained: only the end remains, snapped to the nearest 30°.
    EXPECT_TRUE(owner.drafting.reshape(stroke, std::nullopt, {0, 0}, {50, 1}, true, false));
    ASSERT_EQ(stroke.geometry.asPath()->points.size(), 2);
    EXPECT_DOUBLE_EQ(stroke.geometry.asPath()->points[1].y(), 0);

    AnnotationElement badge = make(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({100, 100}));
    owner.drafting.reshape(badge, std::nullopt, {100, 100}, {108, 100}, false, false);
    EXPECT_FALSE(badge.style.leaderTip);  // within 12 of its centre
    owner.drafting.reshape(badge, std::nullopt, {100, 100}, {140, 100}, false, false);
    EXPECT_EQ(badge.style.leaderTip, QPointF(140, 100));

    // Kinds drafted anew need their tool.
    AnnotationElement box = make(AnnotationKindCase::rectangle, Geometry::rect({0, 0, 1, 1}));
    EXPECT_FALSE(owner.drafting.reshape(box, std::nullopt, {0, 0}, {40, 30}, false, false));
    EXPECT_TRUE(owner.drafting.reshape(box, AnnotationTool::rectangle, {0, 0}, {40, 30}, false, false));
    EXPECT_EQ(box.geometry.asRect()->rect, QRectF(0, 0, 40, 30));
}

TEST(LiveDrafting, TheBendEasesInAndSettlesOnItsAim)
{
    Bend owner;
    AnnotationElement arrow = make(AnnotationKindCase::arrow, Geometry::segment({0, 0}, {1, 0}));
    owner.drafting.begin({0, 0});
    EXPECT_EQ(owner.ticking, false);
    // A swerve: the pointer goes out sideways and on.
    for (const QPointF at : {QPointF(40, 30), QPointF(80, 50), QPointF(160, 20)})
        owner.drafting.reshape(arrow, AnnotationTool::arrow, {0, 0}, at, false, false);
    const double aim = owner.drafting.bendTarget();
    ASSERT_NE(aim, 0);
    EXPECT_EQ(owner.ticking, true);
    EXPECT_EQ(arrow.style.curvature, 0);  // not yet shown
    ASSERT_TRUE(owner.drafting.stepBend(&arrow));
    EXPECT_NEAR(owner.drafting.bendDisplayed(), 0.22 * aim, 1e-9);
    EXPECT_EQ(arrow.style.curvature, owner.drafting.bendDisplayed());
    for (int i = 0; i < 100 && owner.ticking == true; ++i)
        owner.drafting.stepBend(&arrow);
    EXPECT_EQ(owner.ticking, false);
    EXPECT_EQ(arrow.style.curvature, aim);

    // Text does not bend: a step stops the ticking and changes nothing.
    AnnotationElement text = make(AnnotationKind::text(QStringLiteral("a")), Geometry::point({0, 0}));
    owner.ticking = true;
    EXPECT_FALSE(owner.drafting.stepBend(&text));
    EXPECT_FALSE(owner.drafting.stepBend(nullptr));
    EXPECT_EQ(owner.ticking, false);
}

TEST(LiveDrafting, DraftsBelowThreePointsAreNotKept)
{
    struct Case {
        const char* name;
        AnnotationElement element;
        bool keep;
    };
    const Case cases[] = {
        {.name = "a short line",
         .element = make(AnnotationKindCase::line, Geometry::segment({0, 0}, {2, 2})),
         .keep = false},
        {.name = "a line of three",
         .element = make(AnnotationKindCase::line, Geometry::segment({0, 0}, {3, 0})),
         .keep = true},
        {.name = "a small box",
         .element = make(AnnotationKindCase::rectangle, Geometry::rect({0, 0, 2, 2})),
         .keep = false},
        {.name = "a flat box",
         .element = make(AnnotationKindCase::rectangle, Geometry::rect({0, 0, 3, 0})),
         .keep = true},
        {.name = "a dot", .element = make(AnnotationKindCase::freehand, Geometry::path({{5, 5}})), .keep = false},
        {.name = "a stroke",
         .element = make(AnnotationKindCase::freehand, Geometry::path({{5, 5}, {6, 5}})),
         .keep = true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bend owner;
        AnnotationElement element = test.element;
        EXPECT_EQ(owner.drafting.finish(&element).keep, test.keep);
    }
    Bend owner;
    EXPECT_FALSE(owner.drafting.finish(nullptr).keep);
    EXPECT_EQ(owner.ticking, false);
}
