// Text elements, step badges and their callout leaders.
#include "NebrikAnnotation/ElementDrawingDetail.h"

#include <QPainter>

namespace NebrikAnnotation::ElementDrawing::Detail {

void drawText(QPainter&, const AnnotationElement&, bool) {}
void drawStepBadge(QPainter&, const AnnotationElement&, bool) {}

}  // namespace NebrikAnnotation::ElementDrawing::Detail
