#pragma once
// The drop path's diagnostic trace: one line per event on standard error,
// written only while the environment holds STIKTO_DROP_DEBUG (any value, also
// empty). Support asks a person to set it when drops do not arrive.
#include <QPointF>
#include <QRectF>
#include <QString>

namespace StiktoApp::DropTrace {

bool isEnabled();
// Writes "[stikto-drop] ", the text and a line break, when enabled.
void write(const QString& text);

// "(x, y, width, height)" and "(x, y)", each number with at least one
// fractional digit.
QString rect(const QRectF& rect);
QString point(const QPointF& point);
QString number(double value);

}  // namespace StiktoApp::DropTrace
