// The canvas over the real editor controller: what the canvas reads and asks
// reaches the controller, its changes reach the canvas, and a drag the
// controller carries out repaints without stale pixels.
#include "Capture/Annotation/AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include <QPainter>
#include <QRegion>

using namespace AnnotationEditorTest;
using NebrikShared::AnnotationCanvasView;
using NebrikShared::AnnotationEditorCanvasAdapter;

namespace {

class CanvasOverController : public EditorTest {
protected:
    AnnotationEditorCanvasAdapter& adapt(QList<AnnotationElement> elements = {})
    {
        open(std::move(elements));
        adapter = std::make_unique<AnnotationEditorCanvasAdapter>(*editor);
        adapter->onChange = [this] { ++canvasChanges; };
        return *adapter;
    }
    std::unique_ptr<AnnotationEditorCanvasAdapter> adapter;
    int canvasChanges = 0;
};

}  // namespace

TEST_F(CanvasOverController, ChangesReachTheCanvasAndTheEarlierCallback)
{
    AnnotationEditorCanvasAdapter& a = adapt();
    a.setTool(AnnotationTool::rectangle);
    a.pointerDown({100, 100}, false, false, false);
    a.pointerDragged({300, 250}, false, false);
    a.pointerUp();
    EXPECT_GT(canvasChanges, 0);
    // The callback the controller held before keeps being called.
    EXPECT_EQ(changes, canvasChanges);
    ASSERT_EQ(elements().size(), 1);
    EXPECT_EQ(a.selectedID(), elements().first().id);
    EXPECT_EQ(a.allSelectedIDs(), QList<QUuid>{elements().first().id});
    EXPECT_TRUE(editor->undoStack().canUndo());

    // The crop the canvas sets in crop-region hosts.
    const int before = canvasChanges;
    a.setDocumentCropRect(QRectF(10, 20, 300, 200));
    EXPECT_EQ(editor->document().cropRect, QRectF(10, 20, 300, 200));
    EXPECT_GT(canvasChanges, before);

    // Gone with the adapter: the controller's own callback is back.
    adapter.reset();
    const int counted = changes;
    editor->clearSelection();
    EXPECT_EQ(changes, counted + 1);
}

TEST_F(CanvasOverController, MarqueeStateAndSelectionAsTheCanvasReadsThem)
{
    const AnnotationElement left = box(AnnotationKindCase::rectangle, {100, 100, 100, 100});
    const AnnotationElement right = box(AnnotationKindCase::rectangle, {400, 100, 100, 100});
    AnnotationEditorCanvasAdapter& a = adapt({left, right});
    a.setTool(AnnotationTool::select);
    // Command on empty canvas: a marquee.
    a.pointerDown({50, 50}, false, false, true);
    EXPECT_EQ(a.marqueeStart(), QPointF(50, 50));
    a.pointerDragged({600, 300}, false, false);
    ASSERT_TRUE(a.marqueeRect());
    a.pointerUp();
    EXPECT_FALSE(a.marqueeStart());
    const QList<QUuid> all = a.allSelectedIDs();
    EXPECT_EQ(QSet<QUuid>(all.begin(), all.end()), (QSet<QUuid>{left.id, right.id}));
    EXPECT_EQ(a.coSelectedIDs().size() + 1, all.size());
}

TEST_F(CanvasOverController, RecognitionModeTakesTheSelectToolAndDropsTheSelection)
{
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, {100, 100, 100, 100});
    AnnotationEditorCanvasAdapter& a = adapt({rect});
    a.setTool(AnnotationTool::arrow);
    a.setSelectedID(rect.id);
    a.toggleOCRMode();
    EXPECT_FALSE(a.ocrMode()) << "not supported: nothing happens";
    editor->supportsOCR = true;
    a.toggleOCRMode();
    EXPECT_TRUE(a.ocrMode());
    EXPECT_EQ(a.tool(), AnnotationTool::select);
    EXPECT_FALSE(a.selectedID());
    a.setSelectedID(rect.id);
    a.toggleOCRMode();
    EXPECT_FALSE(a.ocrMode());
    EXPECT_EQ(a.selectedID(), rect.id) << "leaving it changes nothing else";
}

TEST_F(CanvasOverController, AMoveTheControllerMakesRepaintsWithoutStalePixels)
{
    AnnotationStyle style;
    style.shadow = true;
    style.shadowRadius = 6;
    style.shadowOffset = QSizeF(8, -8);
    style.lineWidth = 6;
    const AnnotationElement shadowed = box(AnnotationKindCase::rectangle, {200, 200, 200, 150}, style);
    AnnotationEditorCanvasAdapter& a = adapt({shadowed});
    a.setTool(AnnotationTool::select);
    AnnotationCanvasView::Services services;
    services.largestCursor = [] { return std::optional<QSize>(QSize(64, 64)); };
    AnnotationCanvasView view(a, scheduler, services);
    view.resize(500, 400);
    view.logic().setViewSize(QSizeF(500, 400));
    a.onChange = [&view] { view.controllerDidChange(); };

    QImage screen = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto viewPoint = [&](QPointF image) { return view.logic().viewPoint(image); };
    view.logic().pointerMoved(viewPoint({300, 200}), {});
    a.pointerDown({300, 200}, false, false, false);
    ASSERT_EQ(a.selectedID(), shadowed.id);
    for (int step = 1; step <= 4; ++step) {
        std::optional<QRectF> before, after;
        before = view.logic().interactionDirtyRect();
        a.pointerDragged({300.0 + 37 * step, 200.0 + 23 * step}, false, false);
        after = view.logic().interactionDirtyRect();
        ASSERT_TRUE(before && after);
        const QRect region = before->united(*after).toAlignedRect().intersected(QRect(0, 0, 500, 400));
        QPainter painter(&screen);
        view.render(&painter, region.topLeft(), QRegion(region), QWidget::RenderFlags());
    }
    a.pointerUp();
    const QImage full = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 500; ++x)
            differing += screen.pixel(x, y) != full.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(editor->element(shadowed.id)->geometry.boundingBox().topLeft(), QPointF(200 + 148, 200 + 92));
}
