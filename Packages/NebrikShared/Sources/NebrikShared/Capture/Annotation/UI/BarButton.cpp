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
    setFixedSize(m_side, m_side);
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
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void BarButton::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

void BarButton::setTint(std::optional<QColor> tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void BarButton::setTextGlyph(std::optional<QString> text)
{
    if (text == m_textGlyph)
        return;
    m_textGlyph = std::move(text);
    update();
}

void BarButton::setSide(int side)
{
    if (side == m_side)
        return;
    m_side = side;
    setFixedSize(side, side);
    update();
}

void BarButton::setGlyphScale(double scale)
{
    if (scale == m_glyphScale)
        return;
    m_glyphScale = scale;
    update();
}

void BarButton::setIconRotationDegrees(double degrees)
{
    if (degrees == m_rotation)
        return;
    m_rotation = degrees;
    update();
}

QColor BarButton::fillColor() const
{
    if (m_active) {
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.25f);
        return accent;
    }
    if (m_hovering) {
        QColor label = palette().color(QPalette::WindowText);
        label.setAlphaF(0.12f);
        return label;
    }
    return Qt::transparent;
}

QColor BarButton::glyphColor() const
{
    QColor color =
        m_tint ? *m_tint : (m_prominent ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText));
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.35f);
    return color;
}

double BarButton::glyphPointSize() const
{
    if (m_textGlyph)
        return m_side * 20.0 / 34.0;
    return m_side * 0.5 * m_glyphScale;
}

QSize BarButton::sizeHint() const
{
    return {m_side, m_side};
}

void BarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, m_side, m_side);
    if (const QColor fill = fillColor(); fill.alpha() > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(square, 6, 6);
        painter.fillPath(rounded, fill);
    }
    const QColor color = glyphColor();
    const double points = glyphPointSize();
    if (m_textGlyph) {
        QFont font(QStringLiteral("serif"));
        font.setStyleHint(QFont::Serif);
        font.setPixelSize(qRound(points));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(square, Qt::AlignCenter, *m_textGlyph);
        return;
    }
    painter.translate(square.center());
    painter.rotate(m_rotation);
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
