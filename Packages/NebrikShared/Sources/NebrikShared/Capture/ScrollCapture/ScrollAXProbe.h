#pragma once
// How far down the scrolled content is, read from the scroll area under the
// region's centre over the accessibility bus: the nearest "scroll pane"
// ancestor of the element at the point (within 24 levels), or for toolkits
// whose scroll areas have no role of their own (Qt) the nearest ancestor
// with one; its vertical "scroll bar" child (or grandchild), and that bar's
// value as (current − minimum) / (maximum − minimum), kept within 0 … 1.
// Without the bus, a program on it, a scroll area or a vertical bar there is
// no probe. With NEBRIK_AX_DEBUG set, the walk is written to standard error.
// Main thread.
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class AtSpiClient;
}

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
// `pid`, read through `client`; nothing when there is none. The client must
// outlive the probe.
std::unique_ptr<ScrollProgressProbe> create(Platform::AtSpiClient& client, QPointF topLeft, std::optional<int32_t> pid);

}  // namespace ScrollAXProbe

}  // namespace NebrikShared
