#pragma once
// The `pattern` fixture's picture, shared with the scenarios that check the
// magnifier against it: a fine grey grid on white, and in every cell of
// `pitch` pixels a square mark of `mark` pixels whose colour depends on the
// cell, centred in it. Window-local pixels.
#include <QColor>
#include <QPainter>
#include <QRect>

namespace PatternFixture {

inline constexpr int pitch = 24;
inline constexpr int mark = 8;
inline constexpr int gridStep = 4;

inline QColor markColour(int column, int row)
{
    return QColor::fromHsv((column * 47 + row * 101) % 360, 255, 220);
}

// The centre of a cell's mark.
inline QPoint markCentre(int column, int row)
{
    return {column * pitch + pitch / 2, row * pitch + pitch / 2};
}

inline void paint(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, Qt::white);
    painter.setPen(QColor(200, 200, 200));
    for (int x = 0; x < area.width(); x += gridStep)
        painter.drawLine(x, 0, x, area.height());
    for (int y = 0; y < area.height(); y += gridStep)
        painter.drawLine(0, y, area.width(), y);
    for (int row = 0; row * pitch < area.height(); ++row)
        for (int column = 0; column * pitch < area.width(); ++column) {
            const QPoint c = markCentre(column, row);
            painter.fillRect(QRect(c.x() - mark / 2, c.y() - mark / 2, mark, mark), markColour(column, row));
        }
}

}  // namespace PatternFixture
