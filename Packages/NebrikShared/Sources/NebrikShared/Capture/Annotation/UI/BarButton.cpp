#include "NebrikShared/Capture/Annotation/UI/BarButton.h"

#include "NebrikShared/Capture/Annotation/ToolbarDragTracker.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEnterEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QVariant>

namespace NebrikShared {

BarButton::BarButton(AnnotationTooltip& tooltip, QWidget* parent) : QWidget(parent), m_tooltip(tooltip)
{
    setFixedSize(m_look.side, m_look.side);
    setAttribute(Qt::WA_Hover, false);
}

BarButton::~BarButton()
{
    if (m_hovering)
        m_tooltip.cancel();
}

void BarButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void BarButton::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // A caption that changes under the pointer (the censor button) shows at once.
    if (m_hovering)
        m_tooltip.show(m_caption, BarTooltip::screenRect(*this), BarTooltip::placement(*this));
}

void BarButton::setActive(bool active)
{
    if (active == m_look.active)
        return;
    m_look.active = active;
    update();
}

void BarButton::setProminent(bool prominent)
{
    if (prominent == m_look.prominent)
        return;
    m_look.prominent = prominent;
    update();
}

void BarButton::setTint(std::optional<QColor> tint)
{
    if (tint == m_look.tint)
        return;
    m_look.tint = tint;
    update();
}

void BarButton::setTextGlyph(std::optional<QString> text)
{
    if (text == m_look.textGlyph)
        return;
    m_look.textGlyph = std::move(text);
    update();
}

void BarButton::setSide(int side)
{
    if (side == m_look.side)
        return;
    m_look.side = side;
    setFixedSize(side, side);
    update();
}

void BarButton::setGlyphScale(double scale)
{
    if (scale == m_look.glyphScale)
        return;
    m_look.glyphScale = scale;
    update();
}

void BarButton::setIconRotationDegrees(double degrees)
{
    if (degrees == m_look.rotation)
        return;
    m_look.rotation = degrees;
    update();
}

QColor BarButton::fillColor() const
{
    return m_look.fillColor(palette(), m_hovering);
}

QColor BarButton::glyphColor() const
{
    return m_look.glyphColor(palette(), isEnabled());
}

double BarButton::glyphPointSize() const
{
    return m_look.glyphPointSize();
}

QSize BarButton::sizeHint() const
{
    return {m_look.side, m_look.side};
}

void BarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, m_look.side, m_look.side);
    if (const QColor fill = fillColor(); fill.alpha() > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(square, 6, 6);
        painter.fillPath(rounded, fill);
    }
    const QColor color = glyphColor();
    const double points = glyphPointSize();
    if (m_look.textGlyph) {
        QFont font(QStringLiteral("serif"));
        font.setStyleHint(QFont::Serif);
        font.setPixelSize(qRound(points));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(square, Qt::AlignCenter, *m_look.textGlyph);
        return;
    }
    painter.translate(square.center());
    painter.rotate(m_look.rotation);
    SymbolImage::paint(painter, m_symbol, QRectF(-points / 2, -points / 2, points, points), color);
}

void BarButton::enterEvent(QEnterEvent*)
{
    m_hovering = isEnabled();
    if (m_hovering || (m_explainsWhenDisabled && !m_caption.isEmpty()))
        m_tooltip.show(m_caption, BarTooltip::screenRect(*this), BarTooltip::placement(*this));
    else
        m_tooltip.cancel();
    update();
}

void BarButton::leaveEvent(QEvent*)
{
    m_hovering = false;
    m_tooltip.cancel();
    update();
}

void BarButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        setProperty(ToolbarDragTracker::consumedPressProperty, false);
    }
}

void BarButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // A press that dragged the toolbar is no click.
    const bool consumed = property(ToolbarDragTracker::consumedPressProperty).toBool();
    setProperty(ToolbarDragTracker::consumedPressProperty, false);
    if (event->button() != Qt::LeftButton || !wasPressed || consumed || !isEnabled() ||
        !rect().contains(event->position().toPoint()))
        return;
    trigger();
}

void BarButton::trigger()
{
    m_tooltip.cancel();
    if (action)
        action();
}

void BarButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Hover is decided at entry only; a button disabled under the pointer loses it.
        if (!isEnabled() && m_hovering) {
            m_hovering = false;
            m_tooltip.cancel();
        }
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace NebrikShared
