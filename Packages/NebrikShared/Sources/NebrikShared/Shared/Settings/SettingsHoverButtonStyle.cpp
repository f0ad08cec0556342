#include "NebrikShared/Shared/Settings/SettingsHoverButtonStyle.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace NebrikShared {

namespace {

// The platform's standard ease-out: a cubic Bézier through (0.58, 1).
qreal easeOut(qreal progress)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

}  // namespace

QColor SettingsHoverButtonStyle::highlight(bool pressed, qreal hoverAmount, const QColor& primary)
{
    QColor color = primary;
    if (pressed)
        color.setAlphaF(float(pressedOpacity));
    else
        color.setAlphaF(float(hoveredOpacity * std::clamp(hoverAmount, 0.0, 1.0)));
    return color;
}

QPainterPath SettingsHoverButtonStyle::shape(const QRectF& rect) const
{
    QPainterPath path;
    const qreal radius = std::min({cornerRadius, rect.width() / 2, rect.height() / 2});
    if (radius <= 0)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, radius, radius);
    return path;
}

SettingsHoverButton::SettingsHoverButton(QWidget* parent) : SettingsHoverButton(SettingsHoverButtonStyle{}, parent) {}

SettingsHoverButton::SettingsHoverButton(SettingsHoverButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), m_style(style)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

SettingsHoverButton::~SettingsHoverButton()
{
    m_frame.cancel();
}

void SettingsHoverButton::setButtonStyle(SettingsHoverButtonStyle style)
{
    m_style = style;
    update();
}

QSize SettingsHoverButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    QSize size = metrics.size(Qt::TextSingleLine, text());
    if (!icon().isNull())
        size = QSize(size.width() + iconSize().width(), std::max(size.height(), iconSize().height()));
    return size;
}

qreal SettingsHoverButton::hoverAmount() const
{
    const qreal target = m_hovered ? 1.0 : 0.0;
    if (m_animationStart < 0)
        return target;
    const double elapsed = Platform::Scheduler::shared().uptime() - m_animationStart;
    const qreal progress = elapsed / SettingsHoverButtonStyle::hoverAnimationSeconds;
    if (progress >= 1)
        return target;
    return m_animationFrom + (target - m_animationFrom) * easeOut(progress);
}

qreal SettingsHoverButton::highlightOpacity() const
{
    return SettingsHoverButtonStyle::highlight(isDown(), hoverAmount(), Qt::black).alphaF();
}

void SettingsHoverButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_animationFrom = hoverAmount();
    m_hovered = hovered;
    m_animationStart = Platform::Scheduler::shared().uptime();
    scheduleFrame();
    update();
}

void SettingsHoverButton::scheduleFrame()
{
    m_frame.cancel();
    QPointer<SettingsHoverButton> self(this);
    m_frame = Platform::Scheduler::shared().after(1.0 / 60.0, [self] {
        if (!self)
            return;
        self->update();
        const double elapsed = Platform::Scheduler::shared().uptime() - self->m_animationStart;
        if (elapsed < SettingsHoverButtonStyle::hoverAnimationSeconds)
            self->scheduleFrame();
        else
            self->m_animationStart = -1;
    });
}

void SettingsHoverButton::paintLabel(QPainter& painter, const QRectF& rect)
{
    QRectF textRect = rect;
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const qreal x = text().isEmpty() ? rect.center().x() - size.width() / 2.0 : rect.left();
        const QRectF iconRect(x, rect.center().y() - size.height() / 2.0, size.width(), size.height());
        icon().paint(&painter, iconRect.toRect());
        textRect.setLeft(iconRect.right());
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignCenter, text());
    }
}

void SettingsHoverButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    paintLabel(painter, bounds);
    const QColor fill =
        SettingsHoverButtonStyle::highlight(isDown(), hoverAmount(), palette().color(QPalette::WindowText));
    if (fill.alpha() > 0)
        painter.fillPath(m_style.shape(bounds), fill);
}

bool SettingsHoverButton::hitButton(const QPoint& pos) const
{
    return m_style.shape(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void SettingsHoverButton::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void SettingsHoverButton::enterEvent(QEnterEvent* event)
{
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void SettingsHoverButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

}  // namespace NebrikShared
