#include "LiveAnnotationCanvasView.h"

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

LiveAnnotationCanvasView::LiveAnnotationCanvasView(QWidget* parent, Platform::Scheduler& clock)
    : QWidget(parent), m_logic(QSizeF(parent ? parent->size() : QSize()), clock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    m_logic.onRedraw = [this] { update(); };
    m_logic.onTimerChange = [this](LiveCanvasTimer timer, bool running) { runTimer(timer, running); };
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        const auto timer = LiveCanvasTimer(i);
        m_timers[i].setTimerType(Qt::PreciseTimer);
        m_timers[i].setInterval(int(std::lround(LiveCanvasLogic::timerInterval(timer) * 1000)));
        connect(&m_timers[i], &QTimer::timeout, this, [this, timer] {
            switch (timer) {
            case LiveCanvasTimer::expiry: m_logic.tickExpiry(); break;
            case LiveCanvasTimer::laser: m_logic.tickLaser(); break;
            case LiveCanvasTimer::bendAnimation: m_logic.stepDraftCurveAnimation(); break;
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
    m_logic.onTimerChange = nullptr;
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
    if (m_chromeCursor && m_cursors && rect().contains(m_pointer.toPoint())) {
        const AnnotationCanvasCursors::Image image = m_cursors->image(*m_chromeCursor);
        painter.drawPixmap(m_pointer - image.hotSpot, image.pixmap);
    }
}

void LiveAnnotationCanvasView::resizeEvent(QResizeEvent* event)
{
    m_logic.resizeCanvas(QSizeF(size()));
    QWidget::resizeEvent(event);
}

void LiveAnnotationCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pointer = event->position();
    m_logic.press(LiveCanvasLogic::imagePoint(event->position()), 1, modifiersOf(event->modifiers()));
    if (m_logic.drawingEnabled)
        applyCursor(m_logic.dragCursor());
}

void LiveAnnotationCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_logic.press(LiveCanvasLogic::imagePoint(event->position()), 2, modifiersOf(event->modifiers()));
}

void LiveAnnotationCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF previous = m_pointer;
    m_pointer = event->position();
    const QPointF point = LiveCanvasLogic::imagePoint(event->position());
    if (event->buttons().testFlag(Qt::LeftButton)) {
        if (m_logic.drawingEnabled)
            applyCursor(m_logic.dragCursor());
        m_logic.drag(point, modifiersOf(event->modifiers()));
    } else if (m_logic.drawingEnabled) {
        applyCursor(m_logic.cursorAt(point));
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
    m_logic.release();
    if (m_logic.drawingEnabled)
        applyCursor(m_logic.cursorAt(LiveCanvasLogic::imagePoint(event->position())));
}

void LiveAnnotationCanvasView::leaveEvent(QEvent* event)
{
    if (m_logic.drawingEnabled)
        applyCursor(AnnotationCanvasCursor::of(AnnotationCanvasCursor::Kind::arrow));
    QWidget::leaveEvent(event);
}

void LiveAnnotationCanvasView::updateModifiers(Qt::KeyboardModifiers modifiers)
{
    m_logic.updateDraftModifiers(Platform::CommandKey::isShiftHeld(modifiers),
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
