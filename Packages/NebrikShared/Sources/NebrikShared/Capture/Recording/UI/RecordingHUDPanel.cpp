#include "NebrikShared/Capture/Recording/UI/RecordingHUDPanel.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"
#include "NebrikShared/Capture/Recording/UI/RecordingHUDBar.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

using RecordingHUDPlacement::Side;

namespace {
// Where the event happened, not where the pointer is now: on a busy desktop
// the pointer has often moved on before the event is handled.
QPointF pointerYUp(const QMouseEvent& event)
{
    return Platform::ScreenGeometry::fromQt(event.globalPosition());
}
}  // namespace

RecordingMoveGrip::RecordingMoveGrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("grip"));
    setFixedSize(16, 24);
    setToolTip(L("record.move.hint"));
    setCursor(Qt::OpenHandCursor);
}

QPointF RecordingMoveGrip::originOnScreen() const
{
    // The lower-left corner, y up.
    return BarTooltip::screenRect(*this).topLeft();
}

void RecordingMoveGrip::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
}

void RecordingMoveGrip::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
}

void RecordingMoveGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pointer = pointerYUp(*event);
    m_drag = RecordingHUDPlacement::GripDrag::begin(m_pointer, originOnScreen());
    setCursor(Qt::ClosedHandCursor);
    update();
    if (onDragBegan)
        onDragBegan();
}

void RecordingMoveGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag)
        return;
    m_pointer = pointerYUp(*event);
    const QPointF offset = m_drag->offset(m_pointer);
    if (onDrag)
        onDrag(QSizeF(offset.x(), offset.y()));
}

void RecordingMoveGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag || event->button() != Qt::LeftButton)
        return;
    m_drag.reset();
    m_hovering = rect().contains(event->position().toPoint());
    setCursor(Qt::OpenHandCursor);
    update();
}

void RecordingMoveGrip::followBarJump()
{
    if (!m_drag)
        return;
    if (const auto target = m_drag->followJump(m_pointer, originOnScreen())) {
        m_pointer = *target;
        QCursor::setPos(Platform::ScreenGeometry::toQt(*target).toPoint());
    }
}

void RecordingMoveGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = palette().color(QPalette::WindowText);
    if (m_hovering || m_drag) {
        QColor fill = ink;
        fill.setAlphaF(m_drag ? 0.18 : 0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    } else {
        ink.setAlphaF(0.6);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const QPointF c = QRectF(rect()).center();
    for (double dx : {-3.0, 3.0})
        for (double dy : {-6.0, 0.0, 6.0})
            painter.drawEllipse(c + QPointF(dx, dy), 1.5, 1.5);
}

RecordingHUDPanel::RecordingHUDPanel(const QRectF& region, RecordingHUDModel& model, RecordingBarPorts actions,
                                     Platform::ScreenList& screens, Platform::WindowStack& stack)
    : m_screens(screens), m_tooltip(std::make_unique<AnnotationTooltip>(screens, stack))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("recording bar"));
    Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture, Platform::WindowLevel::recordingChrome,
                           stack);
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    setPalette(dark);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    const bool movable = bool(actions.move);
    row->setContentsMargins(movable ? 7 : 10, 6, 10, 6);
    if (movable) {
        m_grip = new RecordingMoveGrip(this);
        m_grip->onDragBegan = actions.moveBegan;
        m_grip->onDrag = actions.move;
        row->addWidget(m_grip);
        row->addSpacing(35 - 7 - m_grip->width());
    }
    m_bar = new RecordingHUDBar(model, std::move(actions), *m_tooltip, this);
    row->addWidget(m_bar);
    adjustSize();
    setFixedSize(sizeHint());
    place(region, std::nullopt);
    show();
}

RecordingHUDPanel::~RecordingHUDPanel()
{
    // The bar's buttons still reach the tooltip as they go (the stop button is
    // under the pointer when a stop closes the bar): they go before it does.
    delete m_bar;
}

void RecordingHUDPanel::place(const QRectF& region, std::optional<Side> keeping)
{
    QList<QPair<QRectF, QRectF>> frames;
    for (const Platform::ScreenInfo& screen : m_screens.screens())
        frames.append({screen.frame, screen.visibleFrame});
    const QRectF visible = RecordingHUDPlacement::visibleArea(region, frames);
    const auto placement = RecordingHUDPlacement::place(QSizeF(size()), region, visible, keeping);
    const QRectF yUp(placement.origin, QSizeF(size()));
    move(Platform::ScreenGeometry::toQt(yUp).topLeft().toPoint());
    const bool jumped = m_side != placement.side;
    m_side = placement.side;
    if (jumped && m_grip)
        m_grip->followBarJump();
}

void RecordingHUDPanel::reposition(const QRectF& region)
{
    place(region, m_side);
}

void RecordingHUDPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    maskRecordingPanel(*this);
}

void RecordingHUDPanel::paintEvent(QPaintEvent*)
{
    paintRecordingPanel(*this);
}

}  // namespace NebrikShared
