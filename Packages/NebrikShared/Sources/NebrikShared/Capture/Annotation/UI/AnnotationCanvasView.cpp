#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"
#include "NebrikShared/Capture/Annotation/InlineTextField.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasCursors.h"

#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/X11/X11Cursor.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

namespace NebrikShared {

using namespace NebrikAnnotation;

AnnotationCanvasView::AnnotationCanvasView(AnnotationCanvasEditor& editor, Platform::Scheduler& scheduler,
                                           Services services, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_scheduler(scheduler), m_services(std::move(services)), m_logic(editor)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_field =
        std::make_unique<InlineTextField>(m_editor.textField(), m_logic.mapping(), m_logic.inlineState(), m_scheduler);
    m_logic.setInlineField(m_field.get());
    wireField();
    installKeyServices();
}

AnnotationCanvasView::~AnnotationCanvasView()
{
    m_readoutClear.cancel();
    m_logic.setInlineField(nullptr);
    if (m_pinchAttached && m_services.detachPinch)
        m_services.detachPinch(this);
}

void AnnotationCanvasView::setCropRegionMode(bool on)
{
    if (m_logic.isCropRegionMode() == on)
        return;
    m_logic.setCropRegionMode(on);
    update();
}

void AnnotationCanvasView::controllerDidChange()
{
    m_field->controllerDidChange();
    // Path editing ends with its element.
    m_logic.dropStalePathEdit();
    // The pen ring follows the width and colour the toolbar sets.
    const AnnotationTool tool = m_editor.tool();
    if ((tool == AnnotationTool::freehand || tool == AnnotationTool::highlighter) && !m_editor.spacePanActive() &&
        !m_logic.inlineOpen() && !m_logic.hoveredID() && !m_logic.hoveredHandle() && window() && underMouse()) {
        const QPointF pointer = mapFromGlobal(QCursor::pos());
        if (rect().contains(pointer.toPoint()) && !hostClaims(pointer))
            applyCursor(m_logic.penCursor());
    }
    if (!m_suppressBlanketInvalidation)
        update();
}

void AnnotationCanvasView::changeWithinDirtyRect(const std::function<void()>& change)
{
    const std::optional<QRectF> before = m_logic.interactionDirtyRect();
    m_suppressBlanketInvalidation = true;
    change();
    m_suppressBlanketInvalidation = false;
    const std::optional<QRectF> after = m_logic.interactionDirtyRect();
    if (!before && !after) {
        update();
        return;
    }
    const QRectF dirty = before && after ? before->united(*after) : (before ? *before : *after);
    // Checked before it becomes integers: a huge rectangle is the whole view.
    const QRectF bounded = dirty.intersected(QRectF(rect()).adjusted(-1, -1, 1, 1));
    if (bounded.isEmpty())
        return;
    update(bounded.toAlignedRect());
}

std::optional<AnnotationCanvasView::CropChrome> AnnotationCanvasView::cropChromeGeometry() const
{
    const std::optional<QRectF>& crop = m_editor.document().cropRect;
    if (!m_logic.isCropRegionMode() || !crop)
        return std::nullopt;
    return CropChrome{m_logic.mapping().contentRect(), m_logic.mapping().viewRect(*crop)};
}

void AnnotationCanvasView::setCropRect(const QRectF& viewRect)
{
    if (m_logic.isCropRegionMode())
        m_editor.setDocumentCropRect(m_logic.mapping().imageRect(viewRect));
}

void AnnotationCanvasView::showOpacityReadout(double opacity, QPointF at)
{
    m_readoutText = AnnotationCanvasLogic::opacityText(opacity);
    m_readoutAt = at;
    update();
    if (onOpacityReadout)
        onOpacityReadout(*m_readoutText);
    m_readoutClear.cancel();
    QPointer<AnnotationCanvasView> self(this);
    m_readoutClear = m_scheduler.after(0.2, [self] {
        if (!self)
            return;
        self->m_readoutText.reset();
        self->update();
    });
}

std::optional<QString> AnnotationCanvasView::opacityReadoutText() const
{
    return m_readoutText;
}

void AnnotationCanvasView::resizeEvent(QResizeEvent* event)
{
    m_logic.mapping().setViewSize(size());
    m_field->viewGeometryChanged();
    QWidget::resizeEvent(event);
}

void AnnotationCanvasView::showEvent(QShowEvent* event)
{
    m_logic.mapping().setViewSize(size());
    if (!m_pinchAttached && m_services.attachPinch) {
        QPointer<AnnotationCanvasView> self(this);
        m_services.attachPinch(this, [self](double magnification, QPointF pointer) {
            return self ? self->routeMagnify(magnification, pointer, QApplication::queryKeyboardModifiers()) : false;
        });
        m_pinchAttached = true;
    }
    QWidget::showEvent(event);
}

void AnnotationCanvasView::hideEvent(QHideEvent* event)
{
    if (m_pinchAttached && m_services.detachPinch)
        m_services.detachPinch(this);
    m_pinchAttached = false;
    QWidget::hideEvent(event);
}

bool AnnotationCanvasView::hostClaims(QPointF viewPoint) const
{
    return hostChromeClaimsPoint && hostChromeClaimsPoint(mapTo(window(), viewPoint));
}

void AnnotationCanvasView::applyCursor(const AnnotationCanvasCursor& cursor)
{
    if (!m_cursors) {
        const std::optional<QSize> largest =
            m_services.largestCursor ? m_services.largestCursor() : Platform::X11Cursor::largestCursorSize();
        m_cursors = std::make_unique<AnnotationCanvasCursors>(devicePixelRatioF(), largest);
    }
    // Larger than the window system takes: a crosshair, and the ring or badge
    // drawn at the pointer.
    if (m_cursors->apply(*this, cursor, m_chromeCursor))
        update();
    if (onCursorSet)
        onCursorSet(cursor);
}

void AnnotationCanvasView::leaveEvent(QEvent* event)
{
    const AnnotationCanvasLogic::HoverResult result = m_logic.pointerExited();
    if (result.needsRedraw || m_chromeCursor)
        update();
    m_chromeCursor.reset();
    if (result.cursor)
        applyCursor(*result.cursor);
    QWidget::leaveEvent(event);
}

void AnnotationCanvasView::applyAdjustment(const AnnotationCanvasLogic::Adjustment& adjustment)
{
    using Kind = AnnotationCanvasLogic::Adjustment::Kind;
    if (adjustment.opacity)
        showOpacityReadout(*adjustment.opacity, adjustment.readoutAt);
    if (adjustment.kind == Kind::regionZoom && onRegionZoom)
        onRegionZoom(adjustment.regionZoomStep);
    if (adjustment.penCursor) {
        applyCursor(*adjustment.penCursor);
        // Set again once the current event is handled, in case the event's
        // own handling reset it.
        QPointer<AnnotationCanvasView> self(this);
        const AnnotationCanvasCursor pen = *adjustment.penCursor;
        m_scheduler.after(0, [self, pen] {
            const AnnotationTool tool = self ? self->m_editor.tool() : AnnotationTool::select;
            if (self && (tool == AnnotationTool::freehand || tool == AnnotationTool::highlighter))
                self->applyCursor(pen);
        });
    }
    if (adjustment.kind == Kind::zoom || adjustment.kind == Kind::editingFont)
        m_field->viewGeometryChanged();
    if (adjustment.needsRedraw)
        update();
}

void AnnotationCanvasView::wheelEvent(QWheelEvent* event)
{
    AnnotationCanvasLogic::WheelStep step;
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull()) {
        step.delta = QPointF(pixels);
        step.precise = true;
    } else {
        step.delta = QPointF(event->angleDelta()) / 120.0;
    }
    step.view = event->position();
    step.modifiers = event->modifiers();
    // Qt turns Alt+wheel into horizontal scrolling; the amount is the same.
    applyAdjustment(m_logic.wheel(step, bool(onRegionZoom)));
    event->accept();
}

std::optional<QByteArray> AnnotationCanvasView::readDragData(const QMimeData& data, const QString& type) const
{
    // File lists were read when the drag entered; pictures are read once, at the drop.
    if (const auto kept = m_dragFileLists.constFind(type); kept != m_dragFileLists.constEnd())
        return *kept;
    if (!data.hasFormat(type))
        return std::nullopt;
    QByteArray bytes = data.data(type);
    if (bytes.size() > AnnotationImageImport::maximumBytes)
        return std::nullopt;
    return bytes;
}

bool AnnotationCanvasView::isFrontmostAt(QPoint globalQt) const
{
    // Among the program's own windows; another program's window over the
    // canvas takes the pointer's events itself.
    const QWidget* top = QApplication::topLevelAt(globalQt);
    if (!top || top == window())
        return true;
    for (const QWidget* w = top->parentWidget(); w; w = w->parentWidget())
        if (w->window() == window())
            return true;
    return false;
}

bool AnnotationCanvasView::routeMagnify(double magnification, QPointF globalPointer, Qt::KeyboardModifiers modifiers)
{
    if (!isVisible() || !window()->isVisible())
        return false;
    const QPointF qtGlobal = Platform::ScreenGeometry::toQt(globalPointer);
    const QPointF view = mapFromGlobal(qtGlobal);
    const std::optional<AnnotationCanvasLogic::Adjustment> adjustment =
        m_logic.pinch(magnification, view, modifiers, isFrontmostAt(qtGlobal.toPoint()));
    if (!adjustment)
        return false;
    applyAdjustment(*adjustment);
    return true;
}

void AnnotationCanvasView::dragEnterEvent(QDragEnterEvent* event)
{
    // What a drag offers does not change while it lasts: its types are looked
    // at once (another program's data crosses the X server on every read).
    const QMimeData& data = *event->mimeData();
    m_dragFileLists.clear();
    for (const QString& type : {Platform::Pasteboard::uriListType, AnnotationImageImport::gnomeCopiedFilesType})
        if (data.hasFormat(type))
            m_dragFileLists.insert(type, data.data(type));
    m_dragCanImport =
        AnnotationImageImport::canImport(event->mimeData()->formats(),
                                         [this, &data](const QString& type) { return readDragData(data, type); });
    if (m_logic.acceptsDrop(m_dragCanImport)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void AnnotationCanvasView::dragMoveEvent(QDragMoveEvent* event)
{
    // The editor's state may have changed since the drag entered.
    if (m_logic.acceptsDrop(m_dragCanImport)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void AnnotationCanvasView::dropEvent(QDropEvent* event)
{
    // State may have changed since the last move: a field opened, OCR turned on.
    if (!m_logic.acceptsDrop(true)) {
        event->ignore();
        return;
    }
    const int maxPixel = AnnotationImageImport::maxPixel(m_editor.document().pixelSize());
    const QMimeData& data = *event->mimeData();
    const std::optional<AnnotationImage> image = AnnotationImageImport::payload(
        data.formats(), [this, &data](const QString& type) { return readDragData(data, type); }, maxPixel);
    if (!image) {
        event->ignore();
        return;
    }
    m_editor.insertImage(*image, m_logic.mapping().imagePoint(event->position()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace NebrikShared
