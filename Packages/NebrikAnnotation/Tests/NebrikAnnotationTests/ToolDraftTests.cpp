// Drafting elements from drags, snapping, translation and stroke simplification.
#include "NebrikAnnotation/PathSimplify.h"
#include "NebrikAnnotation/ToolDraft.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikAnnotation;

namespace {

std::optional<AnnotationElement> draft(AnnotationTool tool, QPointF start, QPointF current, bool constrained = false,
                                       bool fromCenter = false)
{
    return ToolDraft::element(tool, start, current, AnnotationStyle::defaults(), "7", constrained, fromCenter,
                              QUuid::createUuid());
}

bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

}  // namespace

TEST(AnnotationTool, RawValuesAndDragCreation)
{
    const QStringList raw{"select",   "arrow",       "line",      "rectangle", "ellipse",
                          "freehand", "highlighter", "text",      "stepBadge", "watermark",
                          "mosaic",   "blur",        "magnifier", "spotlight", "crop"};
    QStringList listed;
    QStringList dragCreated;
    for (const AnnotationTool tool : Platform::allCases<AnnotationTool>()) {
        listed.append(Platform::toRaw(tool));
        if (isDragCreated(tool))
            dragCreated.append(Platform::toRaw(tool));
    }
    EXPECT_EQ(listed, raw);
    EXPECT_EQ(dragCreated, (QStringList{"arrow", "line", "rectangle", "ellipse", "freehand", "highlighter", "mosaic",
                                        "blur", "magnifier", "spotlight"}));
    EXPECT_FALSE(Platform::fromRaw<AnnotationTool>(u"Arrow").has_value());
    EXPECT_FALSE(Platform::fromRaw<AnnotationTool>(u"").has_value());
    EXPECT_EQ(Platform::fromRaw<AnnotationTool>(u"stepBadge"), AnnotationTool::stepBadge);
    EXPECT_EQ(qHash(AnnotationTool::blur), qHash(QStringLiteral("blur")));
}

TEST(ToolDraft, ElementsByTool)
{
    for (const AnnotationTool tool :
         {AnnotationTool::select, AnnotationTool::text, AnnotationTool::watermark, AnnotationTool::crop})
        EXPECT_FALSE(draft(tool, {0, 0}, {50, 50}, true, true).has_value()) << Platform::toRaw(tool).toStdString();

    struct Case {
        const char* name;
        AnnotationTool tool;
        QPointF start, current;
        bool constrained, fromCenter;
        Geometry geometry;
    };
    const Case cases[] = {
        {.name = "arrow snapped within 2°",
         .tool = AnnotationTool::arrow,
         .start = {0, 0},
         .current = {100, 3},
         .constrained = true,
         .fromCenter = false,
         .geometry = Geometry::segment({0, 0}, {std::hypot(100, 3), 0})},
        {.name = "arrow 5.7° stays",
         .tool = AnnotationTool::arrow,
         .start = {0, 0},
         .current = {100, 10},
         .constrained = true,
         .fromCenter = false,
         .geometry = Geometry::segment({0, 0}, {100, 10})},
        {.name = "arrow without constraint",
         .tool = AnnotationTool::arrow,
         .start = {0, 0},
         .current = {100, 3},
         .constrained = false,
         .fromCenter = false,
         .geometry = Geometry::segment({0, 0}, {100, 3})},
        {.name = "line of length zero",
         .tool = AnnotationTool::line,
         .start = {5, 5},
         .current = {5, 5},
         .constrained = true,
         .fromCenter = false,
         .geometry = Geometry::segment({5, 5}, {5, 5})},
        {.name = "square drag",
         .tool = AnnotationTool::rectangle,
         .start = {10, 10},
         .current = {4, 30},
         .constrained = true,
         .fromCenter = false,
         .geometry = Geometry::rect({-10, 10, 20, 20})},
        {.name = "from the centre",
         .tool = AnnotationTool::ellipse,
         .start = {10, 10},
         .current = {14, 13},
         .constrained = false,
         .fromCenter = true,
         .geometry = Geometry::rect({6, 7, 8, 6})},
        {.name = "square from the centre",
         .tool = AnnotationTool::mosaic,
         .start = {10, 10},
         .current = {14, 13},
         .constrained = true,
         .fromCenter = true,
         .geometry = Geometry::rect({6, 6, 8, 8})},
        {.name = "plain drag up-left",
         .tool = AnnotationTool::blur,
         .start = {10, 10},
         .current = {4, 2},
         .constrained = false,
         .fromCenter = false,
         .geometry = Geometry::rect({4, 2, 6, 8})},
        {.name = "magnifier",
         .tool = AnnotationTool::magnifier,
         .start = {50, 50},
         .current = {60, 45},
         .constrained = false,
         .fromCenter = false,
         .geometry = Geometry::rect({40, 40, 20, 20})},
        {.name = "magnifier ignores flags",
         .tool = AnnotationTool::magnifier,
         .start = {50, 50},
         .current = {60, 45},
         .constrained = true,
         .fromCenter = true,
         .geometry = Geometry::rect({40, 40, 20, 20})},
        {.name = "freehand keeps the unsnapped end",
         .tool = AnnotationTool::freehand,
         .start = {0, 0},
         .current = {100, 3},
         .constrained = true,
         .fromCenter = false,
         .geometry = Geometry::path({{0, 0}, {100, 3}})},
        {.name = "highlighter",
         .tool = AnnotationTool::highlighter,
         .start = {1, 2},
         .current = {3, 4},
         .constrained = false,
         .fromCenter = false,
         .geometry = Geometry::path({{1, 2}, {3, 4}})},
        {.name = "step badge at the start",
         .tool = AnnotationTool::stepBadge,
         .start = {8, 9},
         .current = {80, 90},
         .constrained = true,
         .fromCenter = true,
         .geometry = Geometry::point({8, 9})},
    };
    for (const Case& c : cases) {
        const auto element = draft(c.tool, c.start, c.current, c.constrained, c.fromCenter);
        ASSERT_TRUE(element.has_value()) << c.name;
        EXPECT_EQ(element->geometry, c.geometry) << c.name;
        EXPECT_EQ(Platform::toRaw(element->kind.kindCase()), Platform::toRaw(c.tool)) << c.name;
    }
    const QUuid id = QUuid::createUuid();
    AnnotationStyle style;
    style.lineWidth = 17;
    const auto badge = ToolDraft::element(AnnotationTool::stepBadge, {0, 0}, {0, 0}, style, "B", false, false, id);
    EXPECT_EQ(badge->kind, AnnotationKind::stepBadge("B"));
    EXPECT_EQ(badge->id, id);
    EXPECT_EQ(badge->style, style);
    const QPointF snappedEnd = draft(AnnotationTool::arrow, {0, 0}, {100, 3}, true)->geometry.asSegment()->to;
    EXPECT_NEAR(snappedEnd.x(), 100.045, 0.0005);
    EXPECT_EQ(snappedEnd.y(), 0);
}

TEST(ToolDraft, SnappingAndTranslation)
{
    // Snapping to 30° steps: within tolerance on either side, halves away from zero.
    const QPointF near60 = ToolDraft::snappedToAngle({0, 0}, {std::cos(1.06), std::sin(1.06)}, 30, 2);
    EXPECT_NEAR(near60.x(), 0.5, 1e-12);
    EXPECT_NEAR(near60.y(), std::sqrt(3.0) / 2, 1e-12);
    EXPECT_EQ(ToolDraft::snappedToAngle({3, 3}, {3, 3}, 30, 2), QPointF(3, 3));
    const QPointF straightUp = ToolDraft::snappedToAngle({0, 0}, {0.5, -100}, 30, 2);
    EXPECT_NEAR(straightUp.x(), 0, 1e-9);

    EXPECT_TRUE(sameRect(ToolDraft::rect({5, 1}, {2, 9}), QRectF(2, 1, 3, 8)));
    const QSizeF offset(2, -3);
    EXPECT_EQ(ToolDraft::translate(Geometry::path({}), offset), Geometry::path({}));
    EXPECT_EQ(ToolDraft::translate(Geometry::segment({0, 0}, {1, 1}), offset), Geometry::segment({2, -3}, {3, -2}));
    EXPECT_TRUE(
        sameRect(ToolDraft::translate(Geometry::rect({1, 1, -4, 5}), offset).asRect()->rect, QRectF(3, -2, -4, 5)));
    EXPECT_EQ(ToolDraft::translate(Geometry::path({{1, 1}, {2, 2}}), offset), Geometry::path({{3, -2}, {4, -1}}));
    EXPECT_EQ(ToolDraft::translate(Geometry::point({0, 0}), offset), Geometry::point({2, -3}));
}

TEST(PathSimplify, Cases)
{
    using Points = QList<QPointF>;
    struct Case {
        const char* name;
        Points points;
        double tolerance;
        Points expected;
    };
    const Case cases[] = {
        {.name = "bump under the tolerance",
         .points = {{0, 0}, {5, 1}, {10, 0}},
         .tolerance = 3,
         .expected = {{0, 0}, {10, 0}}},
        {.name = "bump over the tolerance",
         .points = {{0, 0}, {5, 1}, {10, 0}},
         .tolerance = 0.5,
         .expected = {{0, 0}, {5, 1}, {10, 0}}},
        {.name = "exactly the tolerance goes",
         .points = {{0, 0}, {4, 3}, {8, 0}},
         .tolerance = 3,
         .expected = {{0, 0}, {8, 0}}},
        {.name = "beyond the chord's end",
         .points = {{0, 0}, {12, 0}, {10, 0}},
         .tolerance = 1,
         .expected = {{0, 0}, {12, 0}, {10, 0}}},
        {.name = "closed stroke",
         .points = {{0, 0}, {1, 1}, {0, 0}},
         .tolerance = 0.5,
         .expected = {{0, 0}, {1, 1}, {0, 0}}},
        {.name = "tolerance zero",
         .points = {{0, 0}, {5, 0}, {10, 0}},
         .tolerance = 0,
         .expected = {{0, 0}, {5, 0}, {10, 0}}},
        {.name = "tolerance negative",
         .points = {{0, 0}, {5, 0}, {10, 0}},
         .tolerance = -1,
         .expected = {{0, 0}, {5, 0}, {10, 0}}},
        {.name = "tolerance NaN",
         .points = {{0, 0}, {5, 0}, {10, 0}},
         .tolerance = qQNaN(),
         .expected = {{0, 0}, {5, 0}, {10, 0}}},
        {.name = "two points", .points = {{0, 0}, {5, 9}}, .tolerance = 3, .expected = {{0, 0}, {5, 9}}},
        {.name = "one point", .points = {{1, 1}}, .tolerance = 3, .expected = {{1, 1}}},
        {.name = "nothing", .points = {}, .tolerance = 3, .expected = {}},
        // Equal distances: the lower index is kept, and the other then lies
        // within the tolerance of the new chord.
        {.name = "tie keeps the first",
         .points = {{0, 0}, {2, 5}, {8, 5}, {10, 0}},
         .tolerance = 4,
         .expected = {{0, 0}, {2, 5}, {10, 0}}},
        {.name = "recursion on both sides",
         .points = {{0, 0}, {1, 0.1}, {2, 6}, {3, 0.1}, {4, 0}},
         .tolerance = 1,
         .expected = {{0, 0}, {2, 6}, {4, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geometry::path(PathSimplify::simplify(c.points, c.tolerance)), Geometry::path(c.expected)) << c.name;
    EXPECT_EQ(PathSimplify::freehandTolerance, 3.0);
}

TEST(PathSimplify, LongZigzagNeedsNoRecursion)
{
    // Every point is a corner: each split peels off one point, the deepest
    // chain of ranges a stroke can make.
    QList<QPointF> zigzag;
    for (int i = 0; i < 6001; ++i)
        zigzag.append(QPointF(i, (i % 2) * 10));
    const QList<QPointF> kept = PathSimplify::simplify(zigzag, 3);
    EXPECT_GT(kept.size(), 5990);
    EXPECT_EQ(kept.first(), zigzag.first());
    EXPECT_EQ(kept.last(), zigzag.last());
}
