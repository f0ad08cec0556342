// The rectangle rules the marquee and the eraser share: what a rectangle
// touches, and the selection a marquee makes of it.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasGesture.h"

#include <gtest/gtest.h>

using namespace NebrikAnnotation;
using namespace NebrikShared::LiveCanvasGesture;
using NebrikShared::LiveSelection;

namespace {

AnnotationElement segment(QPointF from, QPointF to)
{
    AnnotationStyle style = AnnotationStyle::defaults();
    style.lineWidth = 0;
    return {QUuid::createUuid(), AnnotationKindCase::line, Geometry::segment(from, to), style};
}

}  // namespace

TEST(LiveCanvasGestureValues, ARectangleTouchesAtItsEdgesAndTouchesLinesOfNoWidth)
{
    const AnnotationElement vertical = segment({50, 0}, {50, 100});
    const QList<AnnotationElement> elements{vertical};
    struct Case {
        const char* name;
        QRectF rect;
        bool touches;
    };
    const Case cases[] = {
        {.name = "across the line", .rect = spanned({40, 40}, {60, 60}), .touches = true},
        {.name = "corners in any order", .rect = spanned({60, 60}, {40, 40}), .touches = true},
        {.name = "ending where it begins", .rect = spanned({20, 10}, {50, 20}), .touches = true},
        {.name = "a point on it", .rect = spanned({50, 30}, {50, 30}), .touches = true},
        {.name = "short of it", .rect = spanned({20, 10}, {45, 20}), .touches = false},
        {.name = "below its end", .rect = spanned({40, 130}, {60, 150}), .touches = false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(touched(elements, test.rect), test.touches ? QList<QUuid>{vertical.id} : QList<QUuid>{});
    }
}

TEST(LiveCanvasGestureValues, AMarqueeAddsToWhatItBeganWithAndKeepsItsPrimary)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    // Nothing selected before: the topmost touched leads.
    const LiveSelection fresh = marqueeSelection({}, {b, c});
    EXPECT_EQ(fresh.primary(), c);
    EXPECT_EQ(fresh.co(), QSet<QUuid>{b});
    // The former primary stays, even when the rectangle touches it again.
    LiveSelection before;
    before.selectOnly(a);
    const LiveSelection added = marqueeSelection(before, {a, b});
    EXPECT_EQ(added.primary(), a);
    EXPECT_EQ(added.co(), QSet<QUuid>{b});
    // A rectangle over nothing leaves what it began with.
    const LiveSelection none = marqueeSelection(before, {});
    EXPECT_EQ(none.primary(), a);
    EXPECT_TRUE(none.co().isEmpty());
}
