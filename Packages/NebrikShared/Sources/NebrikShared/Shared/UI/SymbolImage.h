#pragma once
// Symbols named by the shared code ("xmark.circle.fill" ...), drawn by us in a
// given colour so that they look the same on every desktop.
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace NebrikShared {

namespace SymbolImage {

// True when the name is one we can draw.
bool isKnown(const QString& name);
// Draws the symbol centred in `rect` (a square of the symbol's point size fits).
// Unknown names draw nothing.
void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);

}  // namespace SymbolImage

}  // namespace NebrikShared
