#include "NebrikShared/Capture/Annotation/Editor/AnnotationGestureState.h"

#include <cmath>

namespace NebrikShared {

void AnnotationGestureState::resetBend(QPointF at)
{
    bend.reset(at);
    curveTarget = 0;
    curveDisplayed = 0;
    stopBendEasing();
}

bool AnnotationGestureState::stepBend()
{
    const double d = curveTarget - curveDisplayed;
    const bool settled = std::abs(d) < 0.5;
    curveDisplayed = settled ? curveTarget : curveDisplayed + bendEasingFactor * d;
    return settled;
}

void AnnotationGestureState::stopBendEasing()
{
    curveTick.cancel();
    curveTick = Platform::ScheduledAction();
}

}  // namespace NebrikShared
