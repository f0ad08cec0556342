#include "NebrikShared/Capture/Translation/Card/UI/CardSymbolButton.h"

#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QPainter>
#include <algorithm>

namespace NebrikShared {

CardSymbolButton::CardSymbolButton(const QString& symbol, QWidget* parent) : QAbstractButton(parent), m_symbol(symbol)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void CardSymbolButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void CardSymbolButton::setTint(std::optional<QColor> tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void CardSymbolButton::setColors(QColor normal, QColor hovered, QColor hoverFill)
{
    m_normal = normal;
    m_hoveredColor = hovered;
    m_hoverFill = hoverFill;
    update();
}

void CardSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_hoverFill);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    const QColor color = m_tint.value_or(m_hovered ? m_hoveredColor : m_normal);
    const double side = std::min(width(), height()) * 0.6;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    painter.translate(box.center());
    painter.rotate(m_rotation);
    painter.translate(-box.center());
    SymbolImage::paint(painter, m_symbol, box, color);
}

void CardSymbolButton::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void CardSymbolButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

}  // namespace NebrikShared
