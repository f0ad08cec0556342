#include "NebrikShared/Capture/UI/CaptureGlyphButton.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace NebrikShared {

CaptureGlyphButton::CaptureGlyphButton(QString symbol, QString help, double side, double rotation,
                                       AnnotationTooltip* tooltip, Platform::Scheduler& scheduler, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_help(std::move(help))
    , m_side(side)
    , m_rotation(rotation)
    , m_tooltip(tooltip)
    , m_scheduler(scheduler)
{
    setAccessibleName(m_help);
    setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

CaptureGlyphButton::~CaptureGlyphButton()
{
    dropTooltip();
}

void CaptureGlyphButton::setSymbol(const QString& symbol, const QString& help)
{
    m_symbol = symbol;
    m_help = help;
    setAccessibleName(help);
    // A press that turns play into pause is made under a showing tooltip.
    if (m_tooltipShown && m_tooltip)
        m_tooltip->show(m_help, BarTooltip::screenRect(*this), AnnotationTooltip::Placement::above);
    update();
}

QSize CaptureGlyphButton::sizeHint() const
{
    return size();
}

bool CaptureGlyphButton::hitButton(const QPoint& pos) const
{
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    return std::hypot(d.x(), d.y()) <= m_side / 2;
}

void CaptureGlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0.25, 0.25, m_side - 0.5, m_side - 0.5);
    if (isDown()) {
        painter.translate(circle.center());
        painter.scale(0.9, 0.9);
        painter.translate(-circle.center());
        painter.setOpacity(0.75);
    }
    painter.setPen(QPen(QColor(255, 255, 255, m_hovered ? 115 : 51), 0.5));
    painter.setBrush(m_hovered ? QColor(0, 0, 0, 158) : QColor(40, 40, 44, 150));
    painter.drawEllipse(circle);
    const double glyph = m_side * 0.44;
    painter.translate(circle.center());
    painter.rotate(m_rotation);
    SymbolImage::paint(painter, m_symbol, QRectF(-glyph / 2, -glyph / 2, glyph, glyph),
                       QColor(255, 255, 255, m_hovered ? 255 : 235));
}

void CaptureGlyphButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

void CaptureGlyphButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    const bool inside = hitButton(event->position().toPoint());
    setHovered(inside);
    if (inside)
        scheduleTooltip();
}

void CaptureGlyphButton::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = hitButton(event->position().toPoint());
    setHovered(inside);
    if (inside)
        scheduleTooltip();
    else
        dropTooltip();
    QAbstractButton::mouseMoveEvent(event);
}

void CaptureGlyphButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    dropTooltip();
    QAbstractButton::leaveEvent(event);
}

void CaptureGlyphButton::hideEvent(QHideEvent* event)
{
    setHovered(false);
    dropTooltip();
    QAbstractButton::hideEvent(event);
}

void CaptureGlyphButton::scheduleTooltip()
{
    if (!m_tooltip || m_help.isEmpty() || m_tooltipJob.isValid())
        return;
    const QPointer<CaptureGlyphButton> self(this);
    // The help of the moment it shows: a click before the delay may change it.
    m_tooltipJob = m_scheduler.after(tooltipDelay, [self] {
        if (!self || !self->isVisible() || !self->m_tooltip || self->m_help.isEmpty())
            return;
        self->m_tooltipShown = true;
        self->m_tooltip->show(self->m_help, BarTooltip::screenRect(*self), AnnotationTooltip::Placement::above);
    });
}

void CaptureGlyphButton::dropTooltip()
{
    m_tooltipJob.cancel();
    m_tooltipJob = {};
    if (m_tooltipShown && m_tooltip)
        m_tooltip->cancel();
    m_tooltipShown = false;
}

}  // namespace NebrikShared
