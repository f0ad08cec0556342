#pragma once
// Symbols named by the shared code ("xmark.circle.fill", "rotate.right",
// "checkmark" ...), drawn by us in a given colour as paths, so that they look the
// same on every desktop and stay sharp at any device pixel ratio.
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace NebrikShared {

namespace SymbolImage {

// True when the name is one we can draw.
bool isKnown(const QString& name);
// The filled form of a symbol ("play" → "play.fill") when we draw one, else
// the name itself.
QString filledVariant(const QString& name);
// Draws the symbol centred in `rect` (a square of the symbol's point size fits).
// Unknown names draw nothing.
void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);

}  // namespace SymbolImage

}  // namespace NebrikShared
