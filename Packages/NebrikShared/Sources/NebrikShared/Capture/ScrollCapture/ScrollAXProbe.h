#pragma once
// How far down the scrolled content is, read from the scroll area under the
// region's centre over the accessibility bus: the nearest "scroll pane"
// ancestor of the element at the point (within 24 levels), its vertical
// "scroll bar" child, and that bar's value as (current − minimum) /
// (maximum − minimum), kept within 0 … 1. Without the bus, a program on it, a
// scroll pane or a vertical bar there is no probe. Main thread.
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class ScrollProgressProbe {
public:
    virtual ~ScrollProgressProbe() = default;
    // 0 … 1; nothing when the bar cannot be read.
    virtual std::optional<double> value() = 0;
};

namespace ScrollAXProbe {

// (current − minimum) / (maximum − minimum), clamped to 0 … 1; nothing for a
// value that is not finite or an empty range.
std::optional<double> fraction(double current, double minimum, double maximum);

// The probe for the scroll area under the point (root pixels) in the program
// `pid`; nothing when there is none.
std::unique_ptr<ScrollProgressProbe> create(QPointF topLeft, std::optional<int32_t> pid);

}  // namespace ScrollAXProbe

}  // namespace NebrikShared
