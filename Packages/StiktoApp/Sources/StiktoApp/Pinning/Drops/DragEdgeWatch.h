#pragma once
// Where the tray draws the icon itself (a StatusNotifierItem host), a drag
// can never reach the icon's own window. There the drop zone opens when a
// drag that began anywhere on the display (Platform/X11/X11DragWatch.h)
// brings the pointer to the band at the top edge of its screen, where the
// drop zone opens (the panel's height, at least 24 points).
//
// After a drag begins, the pointer is polled every 0.1 s through the given
// scheduler while a mouse button is held; onReachEdge is called once per drag,
// with the pointer's location in global points (y up), which ends the watch,
// as a released button does, until the next drag begins. Main thread only.
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"

#include <QPointF>
#include <functional>

namespace StiktoApp {

class DragEdgeWatch {
public:
    static constexpr double pollInterval = 0.1;

    // Whether the point lies in the band at the top of the screen holding it.
    static bool isAtPanelEdge(const QPointF& point, const Platform::ScreenList& screens);

    DragEdgeWatch(Platform::ScreenList& screens, Platform::Scheduler& scheduler,
                  std::function<bool()> anyButtonPressed);
    ~DragEdgeWatch();
    DragEdgeWatch(const DragEdgeWatch&) = delete;
    DragEdgeWatch& operator=(const DragEdgeWatch&) = delete;

    std::function<void(const QPointF& location)> onReachEdge;

    // The drag-and-drop selection was taken (a drag began) or lost its owner.
    void dragOwnerChanged(bool owned);
    bool isWatching() const { return m_poll.isValid(); }

private:
    void poll();
    void stop();

    Platform::ScreenList& m_screens;
    Platform::Scheduler& m_scheduler;
    std::function<bool()> m_anyButtonPressed;
    Platform::ScheduledAction m_poll;
    bool m_reported = false;
};

}  // namespace StiktoApp
