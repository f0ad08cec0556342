#pragma once
// Gives a settings window (or any widget tree) a panel theme: the theme the
// blocks read their colours from when they are drawn, and a palette of the same
// colours for the widgets that draw from a palette (hover buttons, text fields,
// message boxes, menus). Every widget in the tree is repainted, so a new
// appearance or accent shows at once.
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QPalette>

class QColor;
class QPainter;
class QRect;
class QRectF;
class QWidget;

namespace NebrikShared {

QPalette settingsPalette(const PanelTheme& theme);
void applySettingsTheme(QWidget* root, const PanelTheme& theme);
// The program's icon in `bounds`; without one, the product's symbol in `symbol`.
void paintProductIcon(QPainter& painter, const QRect& bounds, const QRectF& symbol, const QColor& symbolColor);

}  // namespace NebrikShared
