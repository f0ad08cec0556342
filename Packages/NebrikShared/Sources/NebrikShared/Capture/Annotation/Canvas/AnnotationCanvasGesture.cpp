#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasGesture.h"

#include <cmath>

namespace NebrikShared::AnnotationCanvasGesture {

int ClickCounter::press(QPointF view, double now, double intervalSeconds, double distance)
{
    const QPointF moved = view - lastPoint;
    const bool near = std::abs(moved.x()) <= distance && std::abs(moved.y()) <= distance;
    if (lastTime && now - *lastTime <= intervalSeconds && now >= *lastTime && near)
        ++count;
    else
        count = 1;
    lastTime = now;
    lastPoint = view;
    return count;
}

}  // namespace NebrikShared::AnnotationCanvasGesture
