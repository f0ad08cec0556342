#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace NebrikShared {

SettingsHoverButton::SettingsHoverButton(Platform::Scheduler& scheduler, QWidget* parent)
    : SettingsHoverButton(scheduler, SettingsHoverButtonStyle{}, parent)
{}

SettingsHoverButton::SettingsHoverButton(Platform::Scheduler& scheduler, SettingsHoverButtonStyle style,
                                         QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_hover(scheduler, [this] { update(); })
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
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

qreal SettingsHoverButton::highlightOpacity() const
{
    return SettingsHoverButtonStyle::highlight(isDown(), m_hover.amount(), Qt::black).alphaF();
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
        SettingsHoverButtonStyle::highlight(isDown(), m_hover.amount(), palette().color(QPalette::WindowText));
    if (fill.alpha() > 0)
        painter.fillPath(m_style.shape(bounds), fill);
}

bool SettingsHoverButton::hitButton(const QPoint& pos) const
{
    return m_style.shape(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void SettingsHoverButton::mouseMoveEvent(QMouseEvent* event)
{
    m_hover.setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void SettingsHoverButton::enterEvent(QEnterEvent* event)
{
    m_hover.setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void SettingsHoverButton::leaveEvent(QEvent* event)
{
    m_hover.setHovered(false);
    QAbstractButton::leaveEvent(event);
}

}  // namespace NebrikShared
