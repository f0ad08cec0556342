#pragma once
// Turning a pointer drag into an element, and the drag geometry around it. Pure
// functions on values, callable from any thread. Points are base-image pixels,
// origin top left, y down.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/Geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

namespace NebrikAnnotation::ToolDraft {

// The element a drag from `start` to `current` makes with `tool`, or nothing for
// select, text, watermark and crop. `constrained` (Shift) snaps arrows and lines
// to 30° steps within 2° and squares drag rectangles; `fromCenter` (Option)
// grows drag rectangles about the start. The style is copied unchanged.
// Runs on every pointer move: it allocates only what it returns.
std::optional<AnnotationElement> element(AnnotationTool tool, QPointF start, QPointF current,
                                         const AnnotationStyle& style, const QString& stepLabel, bool constrained,
                                         bool fromCenter, const QUuid& id);

// The rectangle two points span.
QRectF rect(QPointF a, QPointF b);
// The drag rectangle, always standardised.
QRectF dragRect(QPointF start, QPointF current, bool constrained, bool fromCenter);
// `end` moved onto the nearest multiple of the step when within the tolerance
// of it (the length stays), otherwise `end` itself.
QPointF snappedToAngle(QPointF start, QPointF end, double stepDegrees, double toleranceDegrees);
// The geometry moved by the offset (width = dx, height = dy).
Geometry translate(const Geometry& geometry, QSizeF offset);

}  // namespace NebrikAnnotation::ToolDraft
