// The canvas over the real editor controller: what the canvas reads and asks
// reaches the controller, its changes reach the canvas, and a drag the
// controller carries out repaints without stale pixels.
#include "Capture/Annotation/AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include "NebrikShared/Capture/Annotation/InlineTextField.h"

#include "NebrikAnnotation/ElementRotation.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTest>
#include <cmath>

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
    EXPECT_TRUE(editor->history().stack().canUndo());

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
    adapter.reset();
    options.supportsOCR = true;
    AnnotationEditorCanvasAdapter& supported = adapt({rect});
    supported.setTool(AnnotationTool::arrow);
    supported.setSelectedID(rect.id);
    supported.toggleOCRMode();
    EXPECT_TRUE(supported.ocrMode());
    EXPECT_EQ(supported.tool(), AnnotationTool::select);
    EXPECT_FALSE(supported.selectedID());
    supported.setSelectedID(rect.id);
    supported.toggleOCRMode();
    EXPECT_FALSE(supported.ocrMode());
    EXPECT_EQ(supported.selectedID(), rect.id) << "leaving it changes nothing else";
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
    services.pasteboard = &Platform::Pasteboard::general();
    AnnotationCanvasView view(a, scheduler, services);
    view.resize(500, 400);
    view.logic().mapping().setViewSize(QSizeF(500, 400));
    a.onChange = [&view] { view.controllerDidChange(); };

    QImage screen = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto viewPoint = [&](QPointF image) { return view.logic().mapping().viewPoint(image); };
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

namespace {

// The canvas widget over the real controller, driven by Qt events.
class WidgetOverController : public CanvasOverController {
protected:
    AnnotationCanvasView& show(QList<AnnotationElement> elements = {})
    {
        AnnotationEditorCanvasAdapter& a = adapt(std::move(elements));
        AnnotationCanvasView::Services services;
        services.largestCursor = [] { return std::optional<QSize>(QSize(64, 64)); };
        services.pasteboard = &Platform::Pasteboard::general();
        view = std::make_unique<AnnotationCanvasView>(a, scheduler, services);
        // 1000 × 800 image at half size.
        view->resize(500, 400);
        view->logic().mapping().setViewSize(QSizeF(500, 400));
        a.onChange = [this] { view->controllerDidChange(); };
        view->show();
        view->setFocus();
        return *view;
    }
    void dragOn(QPoint from, QPoint to)
    {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = from + (to - from) * step / 4.0;
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(view.get(), &move);
        }
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
        scheduler.advance(1);
    }
    void keys(const QString& text)
    {
        for (const QChar ch : text)
            QTest::keyClick(view.get(), ch.toLatin1());
    }
    std::unique_ptr<AnnotationCanvasView> view;
};

}  // namespace

TEST_F(WidgetOverController, DrawUndoAndTypeThroughTheWidget)
{
    show();
    QTest::keyClick(view.get(), Qt::Key_R);
    EXPECT_EQ(editor->tool(), AnnotationTool::rectangle);
    dragOn({50, 50}, {150, 120});
    ASSERT_EQ(elements().size(), 1);
    EXPECT_EQ(elements().first().geometry.boundingBox(), QRectF(100, 100, 200, 140));
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(elements().isEmpty());
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(elements().size(), 1);

    // A text typed in place, kept by Return.
    QTest::keyClick(view.get(), Qt::Key_T);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_TRUE(view->inlineField().isOpen());
    keys(QStringLiteral("Hello"));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_FALSE(view->inlineField().isOpen());
    ASSERT_EQ(elements().size(), 2);
    EXPECT_EQ(*elements().last().kind.string(), QStringLiteral("Hello"));
    // Undo takes the whole text back in one step.
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(elements().size(), 1);
}

TEST_F(WidgetOverController, ATurnedTextOpensTurnedWithItsOutline)
{
    AnnotationStyle style;
    style.fontSize = 60;
    style.rotation = 30;
    style.textOutline = true;
    style.strokeColor = RGBAColor{0.9, 0.1, 0.1, 1};
    const AnnotationElement text =
        make(AnnotationKind::text(QStringLiteral("Turned")), Geometry::point({300, 300}), style);
    show({text});
    const QPoint on = view->logic().mapping().viewPoint(ElementRotation::toWorld(QPointF(360, 330), text)).toPoint();
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, on);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, on);
    ASSERT_TRUE(view->inlineField().isOpen());
    EXPECT_EQ(editor->inlineEdits().editingTextID(), text.id);
    // The field turns with the element, about the element's own centre.
    const QTransform turn = view->inlineField().imageToView();
    EXPECT_NEAR(std::atan2(turn.m12(), turn.m11()) * 180 / M_PI, 30, 0.01);
    QTest::keyClick(view.get(), Qt::Key_End);
    keys(QStringLiteral(" it"));
    const QImage shot = view->grab().toImage();
    shot.save(TestSupport::screenshotDir() + QStringLiteral("/canvas-turned-text-typed.png"));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(*editor->element(text.id)->kind.string(), QStringLiteral("Turned it"));
}
