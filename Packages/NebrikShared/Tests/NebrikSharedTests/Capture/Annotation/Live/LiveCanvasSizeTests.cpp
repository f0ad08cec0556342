// Sizes on the live canvas: presets, the wheel over a selection and over the
// bare canvas, runs of notches as one undo step, and the read-out.
#include "LiveCanvasFixture.h"

using namespace LiveCanvasTesting;
using namespace NebrikAnnotation;
using NebrikShared::LiveCanvasLogic;
using NebrikShared::LiveSizePreset;
using Step = LiveCanvasLogic::WheelStep;

namespace {

Step lines(double dy, bool shift = false, bool command = false)
{
    return {0, dy, false, shift, command};
}

}  // namespace

TEST_F(LiveCanvasTest, WheelOverTheBareCanvasSetsTheNextSizeWithinBounds)
{
    struct Case {
        LiveAnnotationTool tool;
        Step step;
        int notches;
        double expected;
    };
    const Case cases[] = {
        {LiveAnnotationTool::pen, lines(1), 1, 5},
        {LiveAnnotationTool::pen, lines(1, true), 1, 14},
        {LiveAnnotationTool::pen, {0, 3, true, false, false}, 1, 4.3},  // a trackpad's pixels
        {LiveAnnotationTool::pen, {2, 0, false, false, false}, 1, 6},   // sideways
        {LiveAnnotationTool::pen, lines(10), 10, 60},
        {LiveAnnotationTool::pen, lines(-10), 10, 1},
        {LiveAnnotationTool::text, lines(1), 1, 19},
        {LiveAnnotationTool::text, lines(-10), 10, 10},
        {LiveAnnotationTool::step, lines(200), 1, 160},
        {LiveAnnotationTool::arrow, lines(1), 1, 7},
    };
    for (const Case& c : cases) {
        LiveCanvasLogic fresh(QSizeF(800, 600), clock, NebrikAnnotation::PixelBufferPool::shared());
        fresh.drawingEnabled = true;
        fresh.tool = c.tool;
        for (int i = 0; i < c.notches; ++i)
            EXPECT_TRUE(fresh.commands().scrollWheel(c.step, {10, 10}));
        EXPECT_NEAR(*fresh.sizes().pendingSize(c.tool), c.expected, 1e-9) << Platform::toRaw(c.tool).toStdString();
        EXPECT_TRUE(fresh.sizes().hint());
        EXPECT_FALSE(fresh.undoStack().canUndo());
    }
    // The next text takes the size as its font size and its width.
    canvas.tool = LiveAnnotationTool::text;
    canvas.commands().scrollWheel(lines(1), {});
    EXPECT_EQ(canvas.currentStyle(LiveAnnotationTool::text).fontSize, 19);
    EXPECT_EQ(canvas.currentStyle(LiveAnnotationTool::text).lineWidth, 19);

    // Laser and eraser have no size; no delta changes nothing; drawing off passes it on.
    for (LiveAnnotationTool tool : {LiveAnnotationTool::laser, LiveAnnotationTool::eraser}) {
        LiveCanvasLogic fresh(QSizeF(800, 600), clock, NebrikAnnotation::PixelBufferPool::shared());
        fresh.drawingEnabled = true;
        fresh.tool = tool;
        EXPECT_TRUE(fresh.commands().scrollWheel(lines(1), {}));
        EXPECT_FALSE(fresh.sizes().pendingSize(tool));
        EXPECT_FALSE(fresh.sizes().hint());
    }
    LiveCanvasLogic off(QSizeF(800, 600), clock, NebrikAnnotation::PixelBufferPool::shared());
    EXPECT_FALSE(off.commands().scrollWheel(lines(1), {}));
    EXPECT_FALSE(off.sizes().pendingSize(LiveAnnotationTool::pen));
}

TEST_F(LiveCanvasTest, WheelOverASelectionSizesOrFadesItAsOneStepPerRun)
{
    const QUuid box = rectangle({100, 100, 100, 80});
    stroke(LiveAnnotationTool::step, {{400, 300}});
    const QUuid badge = canvas.document().elements.last().id;
    canvas.press({100, 140}, 1, command());
    canvas.release();
    canvas.press({400, 300}, 1, command());
    canvas.release();
    ASSERT_EQ(selection(), (QSet<QUuid>{box, badge}));
    const qsizetype before = canvas.undoStack().pastCount();
    const AnnotationSnapshot start = canvas.document().snapshot();

    for (int i = 0; i < 10; ++i) {
        canvas.commands().scrollWheel(lines(1), {});
        clock.advance(0.04);
    }
    EXPECT_EQ(canvas.element(box)->style.lineWidth, 14);
    EXPECT_EQ(canvas.element(badge)->style.lineWidth, 14);  // badges by their width
    EXPECT_EQ(canvas.element(badge)->style.fontSize, 18);   // not their label
    EXPECT_EQ(canvas.undoStack().pastCount(), before);      // the run is still open
    EXPECT_FALSE(canvas.sizes().hint());
    canvas.undo();  // closes the run, then takes it back
    EXPECT_EQ(canvas.document().snapshot(), start);
    EXPECT_EQ(canvas.undoStack().pastCount(), before);

    canvas.redo();
    for (int i = 0; i < 60; ++i)
        canvas.commands().scrollWheel(lines(-1, false, true), {});
    EXPECT_DOUBLE_EQ(canvas.element(box)->style.opacity, 0.05);
    clock.advance(0.5);
    EXPECT_EQ(canvas.undoStack().pastCount(), before + 2);  // the redone run and this one
    // A run that only meets a bound is still one step.
    canvas.commands().scrollWheel(lines(-1, false, true), {});
    clock.advance(0.5);
    EXPECT_EQ(canvas.undoStack().pastCount(), before + 3);
}

TEST_F(LiveCanvasTest, WheelOverASelectedTextSizesItsFontWithinEightTo120)
{
    struct Case {
        double fontSize;
        Step step;
        int notches;
        double expected;
    };
    const Case cases[] = {
        {18, lines(1), 1, 19},
        {18, lines(1, true), 1, 28},
        {18, {0, 3, true, false, false}, 1, 18.3},  // a trackpad's pixels
        {18, lines(-1), 20, 8},                     // the lower bound
        {9, lines(-1, true), 1, 8},                 // one Shift notch past it
        {18, lines(1), 200, 120},                   // the upper bound
        {118, lines(1, true), 1, 120},
        {120, lines(-1), 1, 119},  // back down from the bound
    };
    for (const Case& c : cases) {
        LiveCanvasLogic fresh(QSizeF(800, 600), clock, NebrikAnnotation::PixelBufferPool::shared());
        fresh.drawingEnabled = true;
        fresh.selectionRequiresCommand = true;
        fresh.fontSize = c.fontSize;
        fresh.typedText = [] { return QStringLiteral("Label"); };
        fresh.tool = LiveAnnotationTool::text;
        fresh.press({200, 200}, 1, {});
        fresh.release();
        fresh.commitTextEditing();
        ASSERT_EQ(fresh.document().elements.size(), 1);
        const AnnotationElement typed = fresh.document().elements.first();
        ASSERT_EQ(fresh.selection().primary(), typed.id) << "a committed text stays selected";
        for (int i = 0; i < c.notches; ++i)
            EXPECT_TRUE(fresh.commands().scrollWheel(c.step, {}));
        const AnnotationElement sized = *fresh.element(typed.id);
        EXPECT_NEAR(sized.style.fontSize, c.expected, 1e-9) << c.fontSize << " after " << c.notches;
        // The font alone: its width, the next text's size and the read-out stay.
        EXPECT_EQ(sized.style.lineWidth, typed.style.lineWidth);
        EXPECT_FALSE(fresh.sizes().pendingSize(LiveAnnotationTool::text));
        EXPECT_FALSE(fresh.sizes().hint());
    }
}

TEST_F(LiveCanvasTest, PresetsSetTheNextSizeOrResizeTheSelection)
{
    canvas.fontSize = 18;
    struct Case {
        LiveAnnotationTool tool;
        QList<double> sizes;
    };
    const Case cases[] = {
        {LiveAnnotationTool::text, {9, 18, 36, 54}}, {LiveAnnotationTool::step, {9, 18, 36, 54}},
        {LiveAnnotationTool::pen, {2, 4, 8, 12}},    {LiveAnnotationTool::rectangle, {2, 4, 8, 12}},
        {LiveAnnotationTool::arrow, {3, 6, 12, 18}}, {LiveAnnotationTool::highlighter, {4, 8, 16, 24}},
    };
    for (const Case& c : cases) {
        canvas.tool = c.tool;
        canvas.sizes().setPending(c.tool, 40);  // replaced whatever it was
        QList<double> sizes;
        for (LiveSizePreset preset : NebrikShared::LiveSizePresets::allCases()) {
            canvas.commands().applySize(preset);
            sizes << *canvas.sizes().pendingSize(c.tool);
        }
        EXPECT_EQ(sizes, c.sizes) << Platform::toRaw(c.tool).toStdString();
    }
    EXPECT_FALSE(canvas.undoStack().canUndo());
    canvas.tool = LiveAnnotationTool::laser;
    canvas.commands().applySize(LiveSizePreset::heavy);
    EXPECT_FALSE(canvas.sizes().pendingSize(LiveAnnotationTool::laser));

    // A host's font size is the base of text without a pending size.
    LiveCanvasLogic fresh(QSizeF(800, 600), clock, NebrikAnnotation::PixelBufferPool::shared());
    fresh.fontSize = 28;
    EXPECT_EQ(fresh.currentStyle(LiveAnnotationTool::text).fontSize, 28);
    fresh.sizes().setPending(LiveAnnotationTool::text, 20);
    EXPECT_EQ(fresh.currentStyle(LiveAnnotationTool::text).fontSize, 20);

    // On a selection: one step, each kind by its own base, pending sizes untouched.
    const QUuid box = rectangle({100, 100, 100, 80});
    canvas.sizes().setPending(LiveAnnotationTool::rectangle, 7);
    canvas.press({100, 140}, 1, command());
    canvas.release();
    const int changes = documentChanges;
    const qsizetype steps = canvas.undoStack().pastCount();
    canvas.commands().applySize(LiveSizePreset::heavy);
    EXPECT_EQ(canvas.element(box)->style.lineWidth, 12);
    EXPECT_EQ(canvas.undoStack().pastCount(), steps + 1);
    EXPECT_EQ(documentChanges, changes + 1);
    EXPECT_EQ(*canvas.sizes().pendingSize(LiveAnnotationTool::rectangle), 7);
}

TEST_F(LiveCanvasTest, TheReadOutLastsAndFades)
{
    canvas.tool = LiveAnnotationTool::pen;
    canvas.commands().scrollWheel(lines(1), {300, 200});
    ASSERT_TRUE(canvas.sizes().hint());
    EXPECT_EQ(canvas.sizes().hint()->at, QPointF(300, 200));
    clock.advance(1.0);
    EXPECT_TRUE(canvas.sizes().hint());
    canvas.commands().scrollWheel(lines(1), {310, 200});  // a further notch moves the end
    clock.advance(1.0);
    EXPECT_TRUE(canvas.sizes().hint());
    clock.advance(0.15);
    EXPECT_FALSE(canvas.sizes().hint());

    struct Case {
        double remaining, alpha;
    };
    for (const Case c : {Case{1.1, 1}, Case{0.35, 1}, Case{0.175, 0.5}, Case{0, 0}})
        EXPECT_DOUBLE_EQ(NebrikShared::LiveToolSizes::hintAlpha(c.remaining), c.alpha) << c.remaining;
}
