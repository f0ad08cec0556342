#include "LiveAnnotationCanvasView.h"

#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasViewMapping.h"
#include "NebrikShared/Capture/Annotation/InlineTextField.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveContextMenuPresenter.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveTextFieldEditor.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasCursors.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/X11/X11Cursor.h"

#include <QMouseEvent>
#include <QPainter>

namespace NebrikShared {

namespace {

LiveCanvasModifiers modifiersOf(Qt::KeyboardModifiers modifiers)
{
    return {Platform::CommandKey::isCommandHeld(modifiers), Platform::CommandKey::isShiftHeld(modifiers),
            Platform::CommandKey::isOptionHeld(modifiers)};
}

}  // namespace

LiveAnnotationCanvasView::LiveAnnotationCanvasView(QWidget* parent, Platform::Scheduler& clock,
                                                   Platform::Pasteboard& pasteboard,
                                                   NebrikAnnotation::PixelBufferPool& pixelBuffers)
    : QWidget(parent), m_pasteboard(pasteboard), m_logic(QSizeF(parent ? parent->size() : QSize()), clock, pixelBuffers)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    m_logic.onRedraw = [this] { update(); };
    wireField();
    m_logic.timers().onChange = [this](LiveCanvasTimer timer, bool running) { runTimer(timer, running); };
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        const auto timer = LiveCanvasTimer(i);
        m_timers[i].setTimerType(Qt::PreciseTimer);
        m_timers[i].setInterval(int(std::lround(LiveCanvasTimers::interval(timer) * 1000)));
        connect(&m_timers[i], &QTimer::timeout, this, [this, timer] {
            switch (timer) {
            case LiveCanvasTimer::expiry: m_logic.tickExpiry(); break;
            case LiveCanvasTimer::laser: m_logic.laser().tick(); break;
            case LiveCanvasTimer::bendAnimation: m_logic.pointer().stepDraftCurveAnimation(); break;
            }
        });
    }
}

LiveAnnotationCanvasView::~LiveAnnotationCanvasView()
{
    // No tick reaches a canvas on its way out.
    for (QTimer& timer : m_timers)
        timer.stop();
    m_logic.onRedraw = nullptr;
    m_logic.timers().onChange = nullptr;
    m_logic.setOnTextEditingChange(nullptr);
    m_logic.commands().onHostAction = nullptr;
    m_logic.typedText = nullptr;
}

void LiveAnnotationCanvasView::runTimer(LiveCanvasTimer timer, bool running)
{
    QTimer& qtimer = m_timers[std::size_t(timer)];
    if (running)
        qtimer.start();
    else
        qtimer.stop();
}

void LiveAnnotationCanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_logic.paint(painter, m_laserLayer);
    if (m_field->isOpen()) {
        m_field->paint(painter, palette().color(QPalette::Highlight).lighter(130));
        // A text's frame hugs what is typed; a badge's field has none.
        if (m_field->kind() == InlineTextField::Kind::text) {
            QPen dashed(palette().color(QPalette::Highlight), 1);
            dashed.setDashPattern({4, 3});
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(m_field->textBox().adjusted(-1, -1, 1, 1));
        }
    }
    m_logic.sizes().paintHint(painter, m_logic.tool, m_logic.currentColor().toQColor());
    if (m_chromeCursor && m_cursors && rect().contains(m_pointer.toPoint())) {
        const AnnotationCanvasCursors::Image image = m_cursors->image(*m_chromeCursor);
        painter.drawPixmap(m_pointer - image.hotSpot, image.pixmap);
    }
}

void LiveAnnotationCanvasView::resizeEvent(QResizeEvent* event)
{
    m_logic.resizeCanvas(QSizeF(size()));
    m_fieldMapping->setViewSize(QSizeF(size()));
    m_field->viewGeometryChanged();
    QWidget::resizeEvent(event);
}

void LiveAnnotationCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        showContextMenu(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pointer = event->position();
    // Presses on the field place the caret; elsewhere they commit.
    if (pressIsOnField(event->position())) {
        m_fieldDrag = true;
        m_field->pointerPressed(event->position(), 1, event->modifiers());
        return;
    }
    m_logic.press(LiveCanvasLogic::imagePoint(event->position()), 1,
                  modifiersOf(event->modifiers() & ~m_ignoredModifiers));
    if (m_logic.drawingEnabled)
        applyCursor(m_logic.pointer().dragCursor());
}

void LiveAnnotationCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        showContextMenu(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (pressIsOnField(event->position())) {
        m_fieldDrag = true;
        m_field->pointerPressed(event->position(), 2, event->modifiers());
        return;
    }
    m_logic.press(LiveCanvasLogic::imagePoint(event->position()), 2,
                  modifiersOf(event->modifiers() & ~m_ignoredModifiers));
}

void LiveAnnotationCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF previous = m_pointer;
    m_pointer = event->position();
    const QPointF point = LiveCanvasLogic::imagePoint(event->position());
    if (m_fieldDrag) {
        m_field->pointerDragged(event->position());
        return;
    }
    if (event->buttons().testFlag(Qt::LeftButton)) {
        if (m_logic.drawingEnabled)
            applyCursor(m_logic.pointer().dragCursor());
        m_logic.drag(point, modifiersOf(event->modifiers() & ~m_ignoredModifiers));
    } else if (m_logic.drawingEnabled) {
        applyCursor(m_logic.pointer().cursorAt(point));
    }
    if (m_chromeCursor && previous != m_pointer)
        update();
}

void LiveAnnotationCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_fieldDrag) {
        m_fieldDrag = false;
        m_field->pointerReleased(event->position());
        return;
    }
    m_logic.release();
    if (m_logic.drawingEnabled)
        applyCursor(m_logic.pointer().cursorAt(LiveCanvasLogic::imagePoint(event->position())));
}

bool LiveAnnotationCanvasView::pressIsOnField(QPointF point) const
{
    const std::optional<LiveCanvasLogic::TextEditing>& editing = m_logic.textEditing();
    if (!m_field->isOpen() || !editing)
        return false;
    const QRectF box = m_field->textBox();
    const int lines = std::max(int(m_field->lines().size()), 1);
    const QRectF frame = LiveTextField::frame(*editing, box.width(), lines, m_field->fontSize(), box.height() / lines);
    return frame.contains(point) || m_field->hitsTextBand(point);
}

void LiveAnnotationCanvasView::leaveEvent(QEvent* event)
{
    if (m_logic.drawingEnabled)
        applyCursor(AnnotationCanvasCursor::of(AnnotationCanvasCursor::Kind::arrow));
    QWidget::leaveEvent(event);
}

void LiveAnnotationCanvasView::updateModifiers(Qt::KeyboardModifiers modifiers)
{
    m_logic.pointer().updateDraftModifiers(Platform::CommandKey::isShiftHeld(modifiers),
                                           Platform::CommandKey::isOptionHeld(modifiers));
}

void LiveAnnotationCanvasView::applyCursor(const AnnotationCanvasCursor& cursor)
{
    if (!m_cursors)
        m_cursors =
            std::make_unique<AnnotationCanvasCursors>(devicePixelRatioF(), Platform::X11Cursor::largestCursorSize());
    if (m_cursors->apply(*this, cursor, m_chromeCursor))
        update();
}

}  // namespace NebrikShared
