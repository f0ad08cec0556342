#pragma once
// The one measure of annotation text for the editing maths, and the box an
// element visibly occupies in its own unturned frame (no margin for strokes,
// heads or shadows: callers add their own slack). Pure; any thread.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace NebrikAnnotation::ElementBounds {

// Lines split at line feeds, an empty line measured as one space; width at
// least 0.6 × fontSize; height n lines plus a quarter line between lines, on
// the pinned line height of AnnotationText. (0, 0) for a non-finite size.
QSizeF textSize(const QString& text, double fontSize);

// Never a negative width or height.
QRectF visualBox(const AnnotationElement& element);

// The rectangle grown to take in the point (a point is a rectangle of size 0,
// unlike QRectF::united, which drops rectangles of size 0).
QRectF including(const QRectF& rect, QPointF point);

}  // namespace NebrikAnnotation::ElementBounds
