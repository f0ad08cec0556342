#pragma once
// The symbols of the main window (sections, row buttons, kinds, empty
// messages), drawn as paths in a given colour; names the shared symbol set
// already draws go there.
#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace StiktoApp::MainWindowSymbols {

void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);
// The symbol as an icon of the given point size, in the colour.
QIcon icon(const QString& name, const QColor& color, int size = 16);

}  // namespace StiktoApp::MainWindowSymbols
