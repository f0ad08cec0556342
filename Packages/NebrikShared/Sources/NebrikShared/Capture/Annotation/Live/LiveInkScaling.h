#pragma once
// How ink follows a live canvas that changes size: every element scaled from
// the old size to the new one. Stateless; any thread.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/Geometry.h"

#include <QSizeF>

namespace NebrikShared::LiveInkScaling {

NebrikAnnotation::Geometry scaled(const NebrikAnnotation::Geometry& geometry, double sx, double sy);
// Geometry by the two factors, line width and font size by the smaller one; a
// size that is not positive, or no change, leaves the element as it is.
NebrikAnnotation::AnnotationElement rescaled(const NebrikAnnotation::AnnotationElement& element, QSizeF from,
                                             QSizeF to);

}  // namespace NebrikShared::LiveInkScaling
