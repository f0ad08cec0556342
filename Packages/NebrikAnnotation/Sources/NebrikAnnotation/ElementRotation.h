#pragma once
// Elements are stored unturned; style.rotation (degrees, clockwise on screen)
// turns them about their centre when drawn and hit. These map points between
// the element's local frame and image coordinates. Pure; any thread.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QPointF>
#include <QRectF>
#include <array>

namespace NebrikAnnotation::ElementRotation {

bool supportsRotation(const AnnotationKind& kind);
// style.rotation (0 when absent) for kinds that rotate, 0 for the others.
double degrees(const AnnotationElement& element);
// The body centre for point geometries, else the middle of the geometry's box.
QPointF center(const AnnotationElement& element);
QPointF rotate(QPointF point, QPointF center, double degrees);
QPointF toWorld(QPointF local, const AnnotationElement& element);
QPointF toLocal(QPointF world, const AnnotationElement& element);
// Top-left, top-right, bottom-right, bottom-left of the standardised rectangle,
// turned about the element's centre (not the rectangle's).
std::array<QPointF, 4> worldCorners(const QRectF& rect, const AnnotationElement& element);
// The upright box around the turned rectangle.
QRectF worldBounds(const QRectF& rect, const AnnotationElement& element);

// The geometry moved by the offset; its case never changes.
Geometry translated(const Geometry& geometry, QPointF offset);

}  // namespace NebrikAnnotation::ElementRotation
