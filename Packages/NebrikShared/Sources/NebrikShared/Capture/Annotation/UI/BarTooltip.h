#pragma once
// The hover tooltips of the floating toolbars' controls. Pointer entry and exit
// come as Enter and Leave events (X sends them to windows that do not have the
// focus too), with the control's rectangle on screen taken at entry.
//
// The placement (above or beside the control) is set on a container and read
// up the parent chain; without one it is above.
#include "NebrikShared/Capture/Annotation/AnnotationTooltipGeometry.h"

#include <QRectF>
#include <QString>
#include <functional>

class QWidget;

namespace NebrikShared {

class AnnotationTooltip;

namespace BarTooltip {

void setPlacement(QWidget& container, AnnotationTooltipGeometry::Placement placement);
AnnotationTooltipGeometry::Placement placement(const QWidget& widget);
// The widget's rectangle in global points, y up.
QRectF screenRect(const QWidget& widget);
// Gives any widget the bar tooltip: shown on entry with the text of the
// moment, hidden on exit. No highlight, no enabled test.
void attach(QWidget& widget, AnnotationTooltip& tooltip, std::function<QString()> text);

}  // namespace BarTooltip

}  // namespace NebrikShared
