// The canvas's cursors as a person sees them, from the keys the pointer logic
// asks for to the images drawn (offscreen); the frame box, which elements take
// inserted points, leaving the view and the slow-redraw note.
#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasSlowDrawReport.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasCursors.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/LeaderSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikAnnotation;
using Kind = AnnotationCanvasCursor::Kind;
namespace Keys = AnnotationCanvasCursorKeys;

namespace {

AnnotationElement element(AnnotationKind kind, Geometry geometry, AnnotationStyle style = {})
{
    return {QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

// Where the white of a cursor image lies, relative to its centre.
QPointF whiteCentroid(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 230 && c.green() > 230 && c.blue() > 230) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    if (n == 0)
        return {};
    return {sx / n - image.width() / 2.0, sy / n - image.height() / 2.0};
}

}  // namespace

TEST(AnnotationCanvasCursorTable, PenAndBadgeSizesRoundToWholePoints)
{
    AnnotationCanvasCursors cursors(1.0, std::nullopt);
    const struct {
        AnnotationCanvasCursor cursor;
        QSize size;
    } cases[] = {
        {{Kind::pen, Keys::penDiameter(2.7), RGBAColor::redColor(), {}}, {10, 10}},    // a 4-point ring
        {{Kind::pen, Keys::penDiameter(300), RGBAColor::redColor(), {}}, {102, 102}},  // a 96-point ring
        {{Kind::badge, Keys::badgeDiameter(10), RGBAColor::redColor(), QStringLiteral("12")}, {16, 16}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cursors.image(c.cursor).pixmap.size(), c.size) << c.cursor.name().toStdString();

    // The same colour at another alpha is the same cursor.
    RGBAColor faint = RGBAColor::redColor();
    faint.alpha = 0.3;
    const qint64 first = cursors.image({Kind::pen, 12, RGBAColor::redColor(), {}}).pixmap.cacheKey();
    EXPECT_EQ(cursors.image({Kind::pen, 12, faint, {}}).pixmap.cacheKey(), first);
    EXPECT_EQ(cursors.penCacheSize(), 3);
}

TEST(AnnotationCanvasCursorTable, RotationCursorsSnapToRoundedBucketsAndPointOutwards)
{
    // Angles round to the nearest 15° (halves away from zero), the one rule of
    // every cursor key: 37 and 31 share 30, −7 is 0, −20 is 345.
    const struct {
        double degrees;
        int key;
    } cases[] = {{37, 30}, {31, 30}, {44, 45}, {-7, 0}, {-10, 345}, {-20, 345}, {359, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Keys::rotationKey(c.degrees), c.key) << c.degrees;

    AnnotationCanvasCursors cursors(1.0, std::nullopt);
    const auto rotation = [&](double degrees) {
        return cursors.image({Kind::rotation, Keys::rotationKey(degrees), {}, {}}).pixmap;
    };
    EXPECT_EQ(rotation(37).cacheKey(), rotation(31).cacheKey()) << "made once per bucket";
    EXPECT_NE(rotation(37).cacheKey(), rotation(44).cacheKey());

    // The curved arrow lies on the hot spot's side towards the direction (y up).
    const QPointF right = whiteCentroid(rotation(0));
    EXPECT_GT(right.x(), 2);
    EXPECT_NEAR(right.y(), 0, 1);
    const QPointF up = whiteCentroid(rotation(90));
    EXPECT_LT(up.y(), -2);
    EXPECT_NEAR(up.x(), 0, 1);

    // The top-left corner of an upright box faces up-left; turned 90° it faces up-right.
    AnnotationElement rect = element(AnnotationKindCase::rectangle, Geometry::rect({10, 10, 100, 50}));
    EXPECT_NEAR(AnnotationCanvasLogic::outwardViewDegrees(RectHandle::topLeft, rect), 135, 1e-9);
    EXPECT_NEAR(AnnotationCanvasLogic::outwardViewDegrees(RectHandle::bottomRight, rect), -45, 1e-9);
    rect.style.rotation = 90;
    EXPECT_NEAR(AnnotationCanvasLogic::outwardViewDegrees(RectHandle::topLeft, rect), 45, 1e-9);
}

TEST(AnnotationCanvasCursorTable, ResizeCursorsOnlyForBoxHandles)
{
    EXPECT_EQ(Keys::resizeKey(Handle::box(RectHandle::topLeft), 0), 135);
    EXPECT_EQ(Keys::resizeKey(Handle::box(RectHandle::left), 0), 0);
    EXPECT_EQ(Keys::resizeKey(Handle::box(RectHandle::topLeft), 30), 105) << "turns with the element";
    for (const Handle& other : {Handle::midPoint(0), Handle::of(Handle::Type::cornerRadius),
                                Handle::of(Handle::Type::lensPan), Handle::of(Handle::Type::segmentStart)})
        EXPECT_FALSE(Keys::resizeKey(other, 0)) << int(other.type);
}

TEST(AnnotationCanvasCursorTable, FrameBoxAndPointInsertionFollowTheKind)
{
    AnnotationStyle leader;
    leader.leaderTip = QPointF(300, 300);
    const AnnotationElement text = element(AnnotationKind::text("Hi"), Geometry::point({50, 50}));
    const AnnotationElement callout = element(AnnotationKind::text("Hi"), Geometry::point({50, 50}), leader);
    const AnnotationElement badge = element(AnnotationKind::stepBadge("1"), Geometry::point({50, 50}));
    const AnnotationElement rect = element(AnnotationKindCase::rectangle, Geometry::rect({10, 10, 100, 50}));
    const AnnotationElement line = element(AnnotationKindCase::line, Geometry::segment({0, 0}, {100, 50}));
    const AnnotationElement pen = element(AnnotationKindCase::freehand, Geometry::path({{0, 0}, {5, 5}, {9, 2}}));

    EXPECT_EQ(AnnotationCanvasLogic::frameBox(text),
              HandleLayout::textFrameBox(LeaderSupport::bodyRect(text), text.style.fontSize));
    EXPECT_EQ(AnnotationCanvasLogic::frameBox(badge), LeaderSupport::bodyRect(badge));
    EXPECT_EQ(AnnotationCanvasLogic::frameBox(rect), ElementBounds::visualBox(rect));

    const struct {
        const AnnotationElement& element;
        bool inserts;
    } cases[] = {{line, true}, {pen, true}, {callout, true}, {text, false}, {badge, false}, {rect, false}};
    for (const auto& c : cases)
        EXPECT_EQ(AnnotationCanvasLogic::supportsPointInsertion(c.element), c.inserts)
            << int(c.element.kind.kindCase());
}

TEST(AnnotationCanvasCursorTable, LeavingTheViewClearsHoverButNotALensDrag)
{
    Testing::RecordingAnnotationEditor editor;
    editor.doc.base = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
    editor.doc.base.fill(Qt::white);
    AnnotationCanvasLogic logic(editor);
    logic.mapping().setViewSize({400, 300});
    const AnnotationElement lens = element(AnnotationKindCase::magnifier, Geometry::rect({100, 50, 200, 200}));
    editor.doc.elements.append(lens);
    editor.selected = lens.id;

    logic.pointerMoved({200, 150}, {});
    ASSERT_TRUE(logic.selectedRectHovered());
    ASSERT_TRUE(logic.hoveredID());
    logic.beginGesture(AnnotationCanvasLogic::LensPan{});
    AnnotationCanvasLogic::HoverResult left = logic.pointerExited();
    EXPECT_EQ(left.cursor, AnnotationCanvasCursor::of(Kind::arrow));
    EXPECT_TRUE(left.needsRedraw);
    EXPECT_FALSE(logic.hoveredID());
    EXPECT_TRUE(logic.selectedRectHovered()) << "kept while the lens is dragged";

    logic.beginGesture(AnnotationCanvasLogic::NoGesture{});
    left = logic.pointerExited();
    EXPECT_FALSE(logic.selectedRectHovered());
    EXPECT_TRUE(left.needsRedraw);
    EXPECT_FALSE(logic.pointerExited().needsRedraw) << "nothing left to clear";
}

TEST(AnnotationCanvasCursorTable, SlowRedrawsOfTranslatedTextAreNotedTenTimes)
{
    QStringList written;
    AnnotationCanvasSlowDrawReport report([&](const QString& line) { written.append(line); });
    const QList<AnnotationElement> translated{element(AnnotationKind::translatedText(TranslatedBlock{}),
                                                      Geometry::rect({0, 0, 10, 10})),
                                              element(AnnotationKindCase::rectangle, Geometry::rect({0, 0, 10, 10})),
                                              element(AnnotationKind::translatedText(TranslatedBlock{}),
                                                      Geometry::rect({0, 0, 10, 10}))};
    const QList<AnnotationElement> plain{element(AnnotationKindCase::rectangle, Geometry::rect({0, 0, 10, 10}))};

    EXPECT_FALSE(report.report(0.030, translated)) << "30 ms is fast enough";
    EXPECT_FALSE(report.report(0.050, plain)) << "no translated text";
    EXPECT_FALSE(report.report(0.050, {}));
    EXPECT_TRUE(written.isEmpty());

    EXPECT_EQ(report.report(0.050, translated),
              QStringLiteral("note  SLOW canvas redraw: 50ms with 2 translated block(s) of 3 element(s)"));
    for (int i = 1; i < AnnotationCanvasSlowDrawReport::maximumLines; ++i)
        EXPECT_TRUE(report.report(0.1, translated));
    EXPECT_FALSE(report.report(0.1, translated)) << "the eleventh writes nothing";
    EXPECT_EQ(written.size(), 10);
    EXPECT_EQ(written.first(),
              QStringLiteral("note  SLOW canvas redraw: 50ms with 2 translated block(s) of 3 element(s)"));
}
