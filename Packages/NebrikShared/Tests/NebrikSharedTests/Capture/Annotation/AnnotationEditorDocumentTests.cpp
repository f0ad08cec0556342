// Edits that record their undo step at once, the z-order, the rubber band, the
// magnifier pan, runs of small adjustments and re-basing the document.
#include "AnnotationEditorFixture.h"

#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/UndoStack.h"

namespace AnnotationEditorTest {
namespace {

class DocumentTest : public EditorTest {};

QList<QUuid> ids(const QList<AnnotationElement>& list)
{
    QList<QUuid> result;
    for (const AnnotationElement& e : list)
        result.append(e.id);
    return result;
}

// Every state the undo history holds, newest first.
QList<AnnotationSnapshot> history(const AnnotationEditorController& e)
{
    UndoStack stack = e.history().stack();
    QList<AnnotationSnapshot> states;
    AnnotationSnapshot current = e.document().snapshot();
    while (std::optional<AnnotationSnapshot> previous = stack.undo(current)) {
        states.append(*previous);
        current = *previous;
    }
    return states;
}

TEST_F(DocumentTest, AnInsertedImageFitsInsideHalfTheCanvas)
{
    struct Case {
        const char* name;
        double width, height;
        std::optional<QPointF> at;
        QRectF placed;
    };
    const Case cases[] = {
        {"4000 x 1000, no point", 4000, 1000, std::nullopt, QRectF(250, 338, 500, 125)},
        {"10 x 10 at (995, -3)", 10, 10, QPointF(995, -3), QRectF(990, 0, 10, 10)},
        {"never enlarged", 100, 50, QPointF(500, 400), QRectF(450, 375, 100, 50)},
        {"no size", 0, 50, std::nullopt, QRectF(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open({box(AnnotationKindCase::mosaic, QRectF(0, 0, 9, 9))});
        const AnnotationImage picture{QUuid::createUuid(), QByteArray("png"), c.width, c.height};
        changes = 0;
        const QUuid id = e.elementCommands().insertImage(picture, c.at);
        EXPECT_EQ(at(id).geometry.asRect()->rect, c.placed);
        EXPECT_EQ(at(id).style, AnnotationStyle::defaults());
        EXPECT_EQ(elements().last().id, id) << "pictures go on top";
        EXPECT_EQ(e.selection().primary(), id);
        EXPECT_EQ(history(e).size(), 1);
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(DocumentTest, LayerMovesStayOnTheirSideOfTheBackdropBorder)
{
    const AnnotationElement blur1 = box(AnnotationKindCase::blur, {0, 0, 9, 9}),
                            blur2 = box(AnnotationKindCase::blur, {0, 0, 9, 9}),
                            blur3 = box(AnnotationKindCase::blur, {0, 0, 9, 9});
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, {0, 0, 9, 9}), line = arrow({0, 0}, {9, 9}),
                            top = arrow({0, 0}, {9, 9});
    struct Case {
        const char* name;
        QList<AnnotationElement> document;
        AnnotationElement selected;
        std::function<void(AnnotationEditorController&)> move;
        QList<AnnotationElement> after;  // empty: nothing changes and nothing is recorded
    };
    const auto forward = [](AnnotationEditorController& e) { e.elementCommands().moveSelected(true); };
    const auto backward = [](AnnotationEditorController& e) { e.elementCommands().moveSelected(false); };
    const auto front = [](AnnotationEditorController& e) { e.elementCommands().moveSelectedToEdge(true); };
    const auto back = [](AnnotationEditorController& e) { e.elementCommands().moveSelectedToEdge(false); };
    const Case cases[] = {
        {"forward from the top", {rect, top}, top, forward, {}},
        {"forward from the topmost backdrop", {blur1, rect}, blur1, forward, {}},
        {"forward within the rest", {blur1, rect, top}, rect, forward, {blur1, top, rect}},
        {"backward into the backdrops", {blur1, rect}, rect, backward, {}},
        {"the lowest of three blurs to the front",
         {blur1, blur2, blur3, rect},
         blur1,
         front,
         {blur2, blur3, blur1, rect}},
        {"an arrow above three backdrops to the back",
         {blur1, blur2, blur3, rect, line},
         line,
         back,
         {blur1, blur2, blur3, line, rect}},
        {"to the front where it stands", {rect, top}, top, front, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open(c.document);
        e.selection().setPrimary(c.selected.id);
        c.move(e);
        EXPECT_EQ(ids(elements()), ids(c.after.isEmpty() ? c.document : c.after));
        EXPECT_EQ(e.history().canUndo(), !c.after.isEmpty());
    }

    // Only the primary moves.
    AnnotationEditorController& e = open({rect, line, top});
    e.selection().setPrimary(rect.id);
    e.selection().setCoSelected({line.id});
    e.elementCommands().moveSelectedToEdge(true);
    EXPECT_EQ(ids(elements()), (QList<QUuid>{line.id, top.id, rect.id}));
}

TEST_F(DocumentTest, TheRubberBandSelectsFromItsBaseline)
{
    AnnotationStyle turned;
    turned.rotation = 45;
    const AnnotationElement a = box(AnnotationKindCase::rectangle, {100, 100, 100, 100});
    const AnnotationElement b = box(AnnotationKindCase::rectangle, {300, 100, 100, 100});
    const AnnotationElement mark = watermark("draft");
    // Turned by 45°, its bounds reach about 20.7 px beyond its upright box, where
    // the shape itself is not.
    const AnnotationElement diamond = box(AnnotationKindCase::rectangle, {600, 600, 100, 100}, turned);
    struct Case {
        const char* name;
        std::optional<QUuid> primary;
        QList<QUuid> co;
        QPointF start;
        QList<QPointF> drags;  // the last one decides
        std::optional<QUuid> expectedPrimary;
        QList<QUuid> expectedCo;
    };
    const Case cases[] = {
        {"both, empty baseline", std::nullopt, {}, {50, 50}, {{450, 150}}, b.id, {a.id}},
        {"both, A primary", a.id, {}, {50, 50}, {{450, 150}}, a.id, {b.id}},
        {"B primary keeps A joining", b.id, {}, {50, 50}, {{150, 150}}, b.id, {a.id}},
        {"only the watermark", std::nullopt, {}, {480, 380}, {{520, 420}}, std::nullopt, {}},
        {"shrinking drops again", std::nullopt, {}, {50, 50}, {{450, 150}, {150, 150}}, a.id, {}},
        {"the turned bounds", std::nullopt, {}, {712, 612}, {{716, 616}}, diamond.id, {}},
        {"beside the turned bounds", std::nullopt, {}, {722, 612}, {{730, 620}}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open({mark, a, b, diamond});
        e.selection().setPrimary(c.primary);
        e.selection().setCoSelected(c.co);
        e.pointerDown(c.start, false, false, true);
        ASSERT_TRUE(e.gesture().marqueeStart.has_value());
        for (QPointF p : c.drags)
            e.pointerDragged(p, false, false);
        EXPECT_EQ(e.selection().primary(), c.expectedPrimary);
        EXPECT_EQ(e.selection().coSelected(), c.expectedCo);
        e.pointerUp();
        EXPECT_EQ(e.selection().primary(), c.expectedPrimary);
        EXPECT_FALSE(e.history().canUndo());
    }
}

TEST_F(DocumentTest, ALensPansAtItsZoomWithinTheImage)
{
    struct Case {
        const char* name;
        std::optional<double> zoom;
        QPointF drag;
        QSizeF offset;
    };
    // The lens is centred at x = 100 of a 1000 px wide image.
    const Case cases[] = {
        {"zoom 2", 2.0, {10, 0}, {-5, 0}},
        {"no zoom pans at 4", std::nullopt, {0, 20}, {0, -5}},
        {"zoom below 1 pans at 1", 0.5, {10, 0}, {-10, 0}},
        {"clamped at minus the centre", 1.0, {500, 0}, {-100, 0}},
        {"clamped at the width minus the centre", 1.0, {-5000, 0}, {900, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationStyle style;
        style.magnifierZoom = c.zoom;
        const AnnotationElement lens = box(AnnotationKindCase::magnifier, {50, 50, 100, 100}, style);
        AnnotationEditorController& e = open({lens});
        e.selection().setPrimary(lens.id);
        e.beginLensPan({100, 100});
        e.pointerDragged(QPointF(100, 100) + c.drag, false, false);
        e.pointerUp();
        EXPECT_EQ(at(lens.id).style.magnifierOffset, c.offset);
    }
    // Only a selected magnifier pans.
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, {50, 50, 100, 100});
    AnnotationEditorController& e = open({rect});
    e.selection().setPrimary(rect.id);
    e.beginLensPan({100, 100});
    e.pointerDragged({150, 100}, false, false);
    EXPECT_EQ(at(rect.id), rect);
}

TEST_F(DocumentTest, RunsOfSmallAdjustmentsAreOneUndoStep)
{
    AnnotationStyle size196;
    size196.fontSize = 196;
    const AnnotationElement text = make(AnnotationKind::text("hello"), Geometry::point({100, 100}), size196);
    const AnnotationElement lens = box(AnnotationKindCase::magnifier, {300, 300, 100, 100});
    const AnnotationElement picture = box(AnnotationKindCase::image, {500, 500, 10, 10});
    AnnotationEditorController& e = open({text, lens, picture});
    e.selection().setPrimary(text.id);
    QList<double> sizes;
    for (int i = 0; i < 3; ++i) {
        e.adjustments().adjustPrimaryProperty(1);
        sizes.append(at(text.id).style.fontSize);
    }
    EXPECT_EQ(sizes, (QList<double>{198, 200, 200}));
    EXPECT_EQ(e.style().textFontSize(), 200);
    EXPECT_FALSE(e.history().canUndo()) << "the run is still open";

    e.selection().setPrimary(lens.id);
    e.adjustments().adjustPrimaryProperty(1);
    EXPECT_EQ(at(lens.id).style.magnifierZoom, 5);
    e.adjustments().adjustPrimaryProperty(-10);
    EXPECT_EQ(at(lens.id).style.magnifierZoom, 1);
    EXPECT_EQ(e.style().magnifierZoom(), 1);

    e.selection().setPrimary(picture.id);
    e.adjustments().adjustPrimaryProperty(5);
    EXPECT_EQ(at(picture.id), picture);

    scheduler.advance(0.59);
    EXPECT_FALSE(e.history().canUndo());
    scheduler.advance(0.02);
    EXPECT_EQ(history(e).size(), 1) << "one step for the whole run";

    // Ten nudges within 0.6 s of each other undo in one step; the bend point goes along.
    AnnotationStyle bent;
    bent.midPoints = QList<QPointF>{{150, 150}};
    const AnnotationElement curved = arrow({100, 100}, {200, 100}, bent);
    AnnotationEditorController& f = open({curved, watermark("w")});
    f.selection().setPrimary(curved.id);
    for (int i = 0; i < 10; ++i) {
        f.adjustments().nudgeSelected(1, 0);
        scheduler.advance(0.5);
    }
    EXPECT_EQ(at(curved.id).geometry, Geometry::segment({110, 100}, {210, 100}));
    EXPECT_EQ(at(curved.id).style.midPoints, (QList<QPointF>{{160, 150}}));
    scheduler.advance(0.1);
    EXPECT_EQ(history(f).size(), 1);
    EXPECT_EQ(history(f).first().elements.first(), curved);
}

TEST_F(DocumentTest, RebasingMovesEverythingAndTheHistory)
{
    AnnotationStyle callout;
    callout.leaderTip = QPointF(400, 400);
    callout.midPoints = QList<QPointF>{{300, 300}};
    AnnotationStyle bent;
    bent.midPoints = QList<QPointF>{{150, 150}, {160, 170}};
    const AnnotationElement text = make(AnnotationKind::text("note"), Geometry::point({100, 100}), callout);
    const AnnotationElement curved = arrow({100, 100}, {200, 100}, bent);
    const AnnotationElement mark = watermark("w");
    AnnotationEditorController& e = open({text, curved, mark});
    AnnotationDocument cropped = e.document();
    cropped.cropRect = QRectF(10, 10, 500, 500);
    e.setDocument(cropped);
    e.selection().setPrimary(curved.id);
    e.adjustments().nudgeSelected(0, 5);
    scheduler.advance(1);
    const QList<AnnotationSnapshot> before = history(e);
    ASSERT_EQ(before.size(), 1);

    QImage larger(1200, 900, QImage::Format_ARGB32_Premultiplied);
    larger.fill(Qt::black);
    e.adjustRegion(larger, QSizeF(20, 10));
    const QPointF d(20, 10);
    EXPECT_EQ(e.document().base.size(), QSize(1200, 900));
    EXPECT_EQ(e.mosaic().baseImage().size(), QSize(1200, 900));
    EXPECT_EQ(at(text.id).geometry, Geometry::point(QPointF(120, 110)));
    EXPECT_EQ(at(text.id).style.leaderTip, QPointF(420, 410));
    EXPECT_EQ(at(text.id).style.midPoints, (QList<QPointF>{{320, 310}}));
    EXPECT_EQ(at(curved.id).geometry, Geometry::segment({120, 115}, {220, 115}));
    // Nudged by (0, 5) with the line, then moved with the document.
    EXPECT_EQ(at(curved.id).style.midPoints, (QList<QPointF>{{170, 165}, {180, 185}}));
    EXPECT_EQ(at(mark.id).geometry, Geometry::rect({0, 0, 1200, 900}));
    EXPECT_EQ(e.document().cropRect, QRectF(30, 20, 500, 500));
    EXPECT_FALSE(e.history().canRedo());

    const QList<AnnotationSnapshot> after = history(e);
    ASSERT_EQ(after.size(), 1) << "no step of its own";
    const AnnotationSnapshot& earlier = after.first();
    EXPECT_EQ(earlier.elements.at(1).geometry, Geometry::segment(QPointF(100, 100) + d, QPointF(200, 100) + d));
    EXPECT_EQ(earlier.elements.at(1).style.midPoints, (QList<QPointF>{{170, 160}, {180, 180}}));
    EXPECT_EQ(earlier.elements.at(0).style.leaderTip, QPointF(420, 410));
    EXPECT_EQ(earlier.elements.at(2).geometry, Geometry::rect({0, 0, 1200, 900}));
    EXPECT_EQ(earlier.cropRect, QRectF(30, 20, 500, 500));

    // No offset: only the base, the watermark and the effect cache change.
    QImage smaller(400, 300, QImage::Format_ARGB32_Premultiplied);
    smaller.fill(Qt::gray);
    e.adjustRegion(smaller, QSizeF(0, 0));
    EXPECT_EQ(at(curved.id).geometry, Geometry::segment({120, 115}, {220, 115}));
    EXPECT_EQ(at(mark.id).geometry, Geometry::rect({0, 0, 400, 300}));
    EXPECT_EQ(e.mosaic().baseImage().size(), QSize(400, 300));
    EXPECT_EQ(e.document().cropRect, QRectF(30, 20, 500, 500));
}

TEST_F(DocumentTest, UndoStepsShareThePicturesBytes)
{
    QByteArray bytes(1 << 20, 'x');
    const AnnotationImage picture{QUuid::createUuid(), bytes, 100, 100};
    AnnotationEditorController& e = open();
    const QUuid id = e.elementCommands().insertImage(picture, std::nullopt);
    e.setTool(AnnotationTool::select);
    for (int i = 0; i < 120; ++i) {
        const QPointF grab = at(id).geometry.asRect()->rect.center();
        e.pointerDown(grab, false, false, false);
        e.pointerDragged(grab + QPointF(1, 0), false, false);
        e.pointerUp();
    }
    const QList<AnnotationSnapshot> states = history(e);
    EXPECT_EQ(states.size(), AnnotationEditHistory::limit);
    EXPECT_EQ(at(id).kind.imagePayload()->data.constData(), bytes.constData());
    for (const AnnotationSnapshot& state : states) {
        for (const AnnotationElement& element : state.elements)
            EXPECT_EQ(element.kind.imagePayload()->data.constData(), bytes.constData());
    }
}

TEST_F(DocumentTest, FlatteningDrawsTheElementsAndCutsTheCrop)
{
    AnnotationStyle filled;
    filled.fillColor = RGBAColor::blueColor();
    filled.strokeColor = RGBAColor::blueColor();
    AnnotationEditorController& e = open({box(AnnotationKindCase::rectangle, {100, 100, 200, 200}, filled)});
    AnnotationDocument cropped = e.document();
    cropped.cropRect = QRectF(50, 50, 400, 300);
    e.setDocument(cropped);

    const std::optional<QImage> image = e.flattenImage();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(400, 300));
    EXPECT_EQ(image->pixelColor(150, 150), QColor(0, 122, 255)) << "inside the rectangle";
    EXPECT_EQ(image->pixelColor(10, 10), QColor(Qt::white)) << "the base";

    const std::optional<QByteArray> png = e.flattenPNG();
    ASSERT_TRUE(png.has_value());
    const QImage decoded = QImage::fromData(*png, "PNG").convertToFormat(image->format());
    EXPECT_EQ(decoded, *image);

    AnnotationEditorController& empty = open();
    AnnotationDocument nothing = empty.document();
    nothing.base = QImage();
    empty.setDocument(nothing);
    EXPECT_FALSE(empty.flattenImage().has_value());
    EXPECT_FALSE(empty.flattenPNG().has_value());
}

TEST_F(DocumentTest, CommittedTextsAndLabels)
{
    EXPECT_EQ(NebrikShared::AnnotationInlineEdits::sanitizedBadgeLabel(" \t12\n"), "12");
    EXPECT_EQ(NebrikShared::AnnotationInlineEdits::sanitizedBadgeLabel(""), "");
    const QString longLabel(500, u'a');
    EXPECT_EQ(NebrikShared::AnnotationInlineEdits::sanitizedBadgeLabel(longLabel), longLabel);

    const AnnotationElement upright = make(AnnotationKind::text("a"), Geometry::point({100, 100}));
    const AnnotationElement committed = NebrikShared::AnnotationInlineEdits::withCommittedText(upright, "longer text");
    EXPECT_EQ(*committed.kind.string(), "longer text");
    EXPECT_EQ(committed.geometry, upright.geometry);

    // A turned text keeps its anchor corner where it is on screen.
    AnnotationStyle turned;
    turned.rotation = 30;
    const AnnotationElement tilted = make(AnnotationKind::text("a"), Geometry::point({100, 100}), turned);
    const AnnotationElement grown =
        NebrikShared::AnnotationInlineEdits::withCommittedText(tilted, "a much longer text");
    const QPointF corner = ElementRotation::toWorld(tilted.geometry.asPoint()->point, tilted);
    const QPointF grownCorner = ElementRotation::toWorld(grown.geometry.asPoint()->point, grown);
    EXPECT_NEAR(grownCorner.x(), corner.x(), 1e-9);
    EXPECT_NEAR(grownCorner.y(), corner.y(), 1e-9);
    EXPECT_NE(grown.geometry, tilted.geometry);
}

}  // namespace
}  // namespace AnnotationEditorTest
