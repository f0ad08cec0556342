// The watermark, pasted pictures and translated blocks.
#include "NebrikAnnotation/ElementDrawingDetail.h"

#include <QPainter>

namespace NebrikAnnotation::ElementDrawing::Detail {

void drawWatermark(QPainter&, const AnnotationElement&, QSizeF, bool) {}
void drawPicture(QPainter&, const AnnotationElement&) {}
void drawTranslatedBlock(QPainter&, const AnnotationElement&, bool) {}

}  // namespace NebrikAnnotation::ElementDrawing::Detail
