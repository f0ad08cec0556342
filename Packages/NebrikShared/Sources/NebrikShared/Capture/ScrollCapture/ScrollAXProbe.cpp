#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"

#include "Platform/Accessibility/AtSpiClient.h"

#include <cmath>

namespace NebrikShared::ScrollAXProbe {

std::optional<double> fraction(double current, double minimum, double maximum)
{
    const double range = maximum - minimum;
    if (!std::isfinite(current) || !std::isfinite(range) || !std::isfinite(minimum) || range <= 0)
        return std::nullopt;
    const double v = (current - minimum) / range;
    if (!std::isfinite(v))
        return std::nullopt;
    return v <= 0 ? 0.0 : std::min(v, 1.0);
}

namespace {

constexpr int maxLevels = 24;

class AtSpiProbe final : public ScrollProgressProbe {
public:
    explicit AtSpiProbe(Platform::AtSpiRef bar) : m_bar(std::move(bar)) {}
    std::optional<double> value() override
    {
        Platform::AtSpiClient& client = Platform::AtSpiClient::shared();
        client.setDeadline(QDeadlineTimer(150));
        const std::optional<Platform::AtSpiClient::Value> v = client.value(m_bar);
        client.setDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
        if (!v)
            return std::nullopt;
        return fraction(v->current, v->minimum, v->maximum);
    }

private:
    Platform::AtSpiRef m_bar;
};

}  // namespace

std::unique_ptr<ScrollProgressProbe> create(QPointF topLeft, std::optional<int32_t> pid)
{
    if (!pid)
        return nullptr;
    Platform::AtSpiClient& client = Platform::AtSpiClient::shared();
    if (!client.isConnected())
        return nullptr;
    // Creation may take a while in a busy program, but not forever.
    client.setDeadline(QDeadlineTimer(1000));
    const auto done = [&client](std::unique_ptr<ScrollProgressProbe> probe) {
        client.setDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
        return probe;
    };
    const std::optional<Platform::AtSpiRef> app = client.application(*pid);
    if (!app)
        return done(nullptr);
    // The point's deepest element: down through the children at the point.
    const QPoint point = topLeft.toPoint();
    std::optional<Platform::AtSpiRef> element;
    for (const Platform::AtSpiRef& window : client.children(*app)) {
        const std::optional<QRect> box = client.extents(window);
        if (box && box->contains(point)) {
            element = window;
            break;
        }
    }
    for (int depth = 0; element && depth < 64; ++depth) {
        const std::optional<Platform::AtSpiRef> child = client.accessibleAtPoint(*element, point);
        if (!child || *child == *element)
            break;
        element = child;
    }
    for (int level = 0; element && level < maxLevels; ++level) {
        if (client.roleName(*element) == QStringLiteral("scroll pane")) {
            for (const Platform::AtSpiRef& child : client.children(*element)) {
                if (client.roleName(child) != QStringLiteral("scroll bar"))
                    continue;
                const std::optional<QRect> box = client.extents(child);
                if (box && box->height() > box->width() && client.value(child))
                    return done(std::make_unique<AtSpiProbe>(child));
            }
            return done(nullptr);
        }
        element = client.parent(*element);
    }
    return done(nullptr);
}

}  // namespace NebrikShared::ScrollAXProbe
