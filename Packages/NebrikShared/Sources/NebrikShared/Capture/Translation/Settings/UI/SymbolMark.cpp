#include "NebrikShared/Capture/Translation/Settings/UI/SymbolMark.h"

#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

SymbolMark::SymbolMark(QString symbol, std::function<QColor(const QWidget&)> color, double size, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_color(std::move(color)), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolMark::setSymbol(const QString& symbol, std::function<QColor(const QWidget&)> color)
{
    m_symbol = symbol;
    m_color = std::move(color);
    update();
}

QSize SymbolMark::sizeHint() const
{
    const int side = int(std::ceil(m_size)) + 4;
    return {side, side};
}

void SymbolMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double side = std::min({m_size, area.width(), area.height()});
    const QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    SymbolImage::paint(painter, m_symbol, square, m_color(*this));
}

}  // namespace NebrikShared
