#include "NebrikAnnotation/DraftBendGesture.h"

#include "NebrikAnnotation/SegmentCurve.h"

#include <algorithm>
#include <cmath>

namespace NebrikAnnotation {

DraftBend::Decision DraftBend::decide(std::optional<double> offset, std::optional<double> committedSide)
{
    if (!offset)
        return {};
    const double sign = *offset < 0 ? -1 : 1;
    if (committedSide && sign != *committedSide)
        return {};
    return {sign, offset};
}

void DraftBendGesture::reset(QPointF at)
{
    path = {at};
    side.reset();
    locked = false;
    released = false;
    maxLength = 0;
    ratio.reset();
}

double DraftBendGesture::update(QPointF chordFrom, QPointF chordTo, QPointF current)
{
    const double length = std::hypot(chordTo.x() - chordFrom.x(), chordTo.y() - chordFrom.y());
    double longest = maxLength;
    path.append(current);

    if (length < longest / 2 && longest - length > retractionSlack) {
        path = {current};
        side.reset();
        locked = false;
        released = false;
        ratio.reset();
        maxLength = length;
        return 0;
    }
    if (released && !side) {
        path = {current};
        ratio.reset();
        maxLength = std::max(longest, length);
        return 0;
    }
    double threshold = SegmentCurve::bendMinDeviation;
    if (length >= SegmentCurve::bendDirectionThreshold) {
        locked = true;
        threshold = SegmentCurve::bendReEngageDeviation;
    } else {
        if (locked) {
            // Back under the threshold: measure afresh for the shorter chord.
            path = {current};
            side.reset();
            longest = length;
            maxLength = length;
        }
        locked = false;
    }

    const auto noBend = [&] {
        if (side) {
            path = {current};
            released = true;
        }
        side.reset();
        ratio.reset();
        maxLength = std::max(longest, length);
        return 0.0;
    };
    if (!(length > 0))
        return noBend();
    double deviation = 0;
    bool first = true;
    for (const QPointF& p : path) {
        const double e = ((chordTo.x() - chordFrom.x()) * (p.y() - chordFrom.y()) -
                          (chordTo.y() - chordFrom.y()) * (p.x() - chordFrom.x())) /
                         length;
        if (first || std::abs(e) > std::abs(deviation))
            deviation = e;
        first = false;
    }
    if (std::abs(deviation) < threshold)
        return noBend();
    const double sign = deviation < 0 ? -1 : 1;
    if (side && sign != *side)
        return noBend();

    maxLength = std::max(longest, length);
    if (length >= SegmentCurve::bendDirectionThreshold && side && ratio)
        return length * *ratio;
    const double limit = SegmentCurve::maxBendRatio * length;
    ratio = std::clamp(deviation, -limit, limit) / length;
    side = sign;
    return length * *ratio;
}

}  // namespace NebrikAnnotation
