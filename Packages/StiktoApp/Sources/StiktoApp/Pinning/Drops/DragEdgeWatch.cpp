#include "StiktoApp/Pinning/Drops/DragEdgeWatch.h"

#include "StiktoApp/Pinning/Drops/DropZonePanel.h"

#include <algorithm>

namespace StiktoApp {

bool DragEdgeWatch::isAtPanelEdge(const QPointF& point, const Platform::ScreenList& screens)
{
    const std::optional<Platform::ScreenInfo> screen = screens.screenContaining(point);
    if (!screen)
        return false;
    const double top = screen->frame.y() + screen->frame.height();
    const double visibleTop = screen->visibleFrame.y() + screen->visibleFrame.height();
    const double band = std::max(top - visibleTop, DropZonePanel::minimumMenuBarHeight);
    return point.y() >= top - band;
}

DragEdgeWatch::DragEdgeWatch(Platform::ScreenList& screens, Platform::Scheduler& scheduler,
                             std::function<bool()> anyButtonPressed)
    : m_screens(screens), m_scheduler(scheduler), m_anyButtonPressed(std::move(anyButtonPressed))
{}

DragEdgeWatch::~DragEdgeWatch()
{
    stop();
}

void DragEdgeWatch::dragOwnerChanged(bool owned)
{
    stop();
    m_reported = false;
    if (!owned)
        return;
    m_poll = m_scheduler.after(pollInterval, [this] { poll(); });
}

void DragEdgeWatch::poll()
{
    m_poll = {};
    if (m_reported || !m_anyButtonPressed || !m_anyButtonPressed())
        return;
    const QPointF location = m_screens.pointerLocation();
    if (isAtPanelEdge(location, m_screens)) {
        m_reported = true;
        if (onReachEdge)
            onReachEdge(location);
        return;
    }
    m_poll = m_scheduler.after(pollInterval, [this] { poll(); });
}

void DragEdgeWatch::stop()
{
    m_poll.cancel();
    m_poll = {};
}

}  // namespace StiktoApp
