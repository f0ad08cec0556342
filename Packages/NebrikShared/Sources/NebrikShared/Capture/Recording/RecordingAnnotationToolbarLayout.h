#pragma once
// Where the drawing toolbar of a recording goes and what its buttons say: it
// sits 8 points below the control bar (above it when the screen ends first),
// left-aligned with it and kept 8 points inside the screen's visible frame.
// Rectangles in global points, y up. Pure functions (captions through L).
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "Platform/Geometry/ScreenList.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace NebrikShared::RecordingAnnotationToolbarLayout {

// The bottom-left origin of a bar of that size next to `near`. The bounds are
// the visible frame of the first screen that meets `near`, else `near` itself.
QPointF placement(QSizeF barSize, const QRectF& near, const QList<Platform::ScreenInfo>& screens);

// A tool's caption: its title, its letter, then the hints that apply to it.
QString toolCaption(LiveAnnotationTool tool);
QString undoCaption();
QString backdropCaption();

}  // namespace NebrikShared::RecordingAnnotationToolbarLayout
