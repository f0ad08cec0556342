#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"

#include "Platform/Accessibility/AtSpiClient.h"

#include <cmath>
#include <cstdio>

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
    AtSpiProbe(Platform::AtSpiClient& client, Platform::AtSpiRef bar) : m_client(client), m_bar(std::move(bar)) {}
    std::optional<double> value() override
    {
        Platform::AtSpiClient& client = m_client;
        client.setDeadline(QDeadlineTimer(150));
        const std::optional<Platform::AtSpiClient::Value> v = client.value(m_bar);
        client.setDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
        if (!v)
            return std::nullopt;
        return fraction(v->current, v->minimum, v->maximum);
    }

private:
    Platform::AtSpiClient& m_client;
    Platform::AtSpiRef m_bar;
};

}  // namespace

std::unique_ptr<ScrollProgressProbe> create(Platform::AtSpiClient& client, QPointF topLeft, std::optional<int32_t> pid)
{
    if (!pid)
        return nullptr;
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
    const bool debug = qEnvironmentVariableIsSet("NEBRIK_AX_DEBUG");
    // A vertical scroll bar among the element's children, or theirs (toolkits
    // keep bars in containers of their own).
    const auto verticalBar = [&client](const Platform::AtSpiRef& area) -> std::optional<Platform::AtSpiRef> {
        QList<Platform::AtSpiRef> candidates = client.children(area);
        for (qsizetype i = 0; i < candidates.size() && i < 64; ++i) {
            const Platform::AtSpiRef& child = candidates[i];
            const std::optional<QString> role = client.roleName(child);
            if (role == QStringLiteral("scroll bar")) {
                const std::optional<QRect> box = client.extents(child);
                if (box && box->height() > box->width() && client.value(child))
                    return child;
            } else if (i < 8 && role != QStringLiteral("scroll pane")) {
                candidates += client.children(child);
            }
        }
        return std::nullopt;
    };
    // The nearest scroll pane above the point; programs whose scroll areas
    // have no role of their own show one by a vertical bar beside the content.
    for (int level = 0; element && level < maxLevels; ++level) {
        const std::optional<QString> role = client.roleName(*element);
        if (debug)
            std::fprintf(stderr, "[AX] scroll probe: level %d role %s\n", level,
                         qPrintable(role.value_or(QStringLiteral("?"))));
        const bool pane = role == QStringLiteral("scroll pane");
        if (pane || level > 0) {
            if (const std::optional<Platform::AtSpiRef> bar = verticalBar(*element)) {
                if (debug)
                    std::fprintf(stderr, "[AX] scroll probe: vertical bar %s\n", qPrintable(bar->path));
                return done(std::make_unique<AtSpiProbe>(client, *bar));
            }
            if (pane)
                return done(nullptr);
        }
        element = client.parent(*element);
    }
    return done(nullptr);
}

}  // namespace NebrikShared::ScrollAXProbe
