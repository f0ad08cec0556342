#include "NebrikShared/Capture/Translation/Card/UI/CardSymbol.h"

#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QPainter>
#include <algorithm>

namespace NebrikShared {

CardSymbol::CardSymbol(const QString& symbol, QSize size, QWidget* parent) : QWidget(parent), m_symbol(symbol)
{
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardSymbol::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void CardSymbol::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void CardSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    SymbolImage::paint(painter, m_symbol, QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_color);
}

}  // namespace NebrikShared
