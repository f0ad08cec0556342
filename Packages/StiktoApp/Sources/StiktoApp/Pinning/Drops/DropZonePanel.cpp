#include "StiktoApp/Pinning/Drops/DropZonePanel.h"

#include "StiktoApp/Pinning/Drops/DropTrace.h"

#include <algorithm>

namespace StiktoApp {

std::optional<DropZonePanel::Placement> DropZonePanel::placement(const QPointF& point,
                                                                 const Platform::ScreenList& screens)
{
    std::optional<Platform::ScreenInfo> screen = screens.screenContaining(point);
    if (!screen)
        screen = screens.mainScreen();
    if (!screen)
        return std::nullopt;
    // y grows upwards: a rectangle's top is its y plus its height.
    const double top = screen->frame.y() + screen->frame.height();
    const double visibleTop = screen->visibleFrame.y() + screen->visibleFrame.height();
    const double menuBarHeight = std::max(top - visibleTop, minimumMenuBarHeight);
    const double height = menuBarHeight + cardHeight;
    double x = point.x() - width / 2;
    x = std::max(x, screen->frame.left() + edgeMargin);
    // The right bound wins on a screen narrower than the card.
    x = std::min(x, screen->frame.right() - width - edgeMargin);
    return Placement{QRectF(x, top - height, width, height), menuBarHeight};
}

DropZonePanel::DropZonePanel(MakeView makeView, Platform::ScreenList& screens, Platform::Scheduler& scheduler,
                             std::function<bool()> anyButtonPressed)
    : m_makeView(std::move(makeView))
    , m_screens(screens)
    , m_scheduler(scheduler)
    , m_anyButtonPressed(std::move(anyButtonPressed))
{}

DropZonePanel::~DropZonePanel()
{
    m_poll.cancel();
    m_leaveCheck.cancel();
}

void DropZonePanel::show(const QPointF& near)
{
    const std::optional<Placement> placement = DropZonePanel::placement(near, m_screens);
    if (!placement)
        return;
    if (!m_view && m_makeView)
        m_view = m_makeView(*this);
    m_placement = placement;
    m_shown = true;
    m_leaveCheck.cancel();
    setTargeted(false);
    if (m_view)
        m_view->present(placement->frame, placement->menuBarHeight);
    DropTrace::write(QStringLiteral("drop zone shown at ") + DropTrace::rect(placement->frame));
    m_poll.cancel();
    m_poll = m_scheduler.after(pollInterval, [this] { poll(); });
}

void DropZonePanel::hide()
{
    m_poll.cancel();
    m_leaveCheck.cancel();
    if (!m_shown)
        return;
    m_shown = false;
    setTargeted(false);
    if (m_view)
        m_view->dismiss();
}

void DropZonePanel::poll()
{
    if (!m_shown)
        return;
    if (!m_anyButtonPressed || !m_anyButtonPressed()) {
        hide();
        return;
    }
    m_poll = m_scheduler.after(pollInterval, [this] { poll(); });
}

void DropZonePanel::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    if (m_view)
        m_view->setTargeted(targeted);
}

void DropZonePanel::dragEntered()
{
    setTargeted(true);
    DropTrace::write(QStringLiteral("drop zone: entered"));
}

void DropZonePanel::dragExited()
{
    setTargeted(false);
    DropTrace::write(QStringLiteral("drop zone: exited"));
    scheduleHideUnlessReentered();
}

bool DropZonePanel::drop(const QMimeData& data)
{
    setTargeted(false);
    DropTrace::write(QStringLiteral("drop zone: prepare"));
    const bool pinned = onDrop ? onDrop(data) : false;
    DropTrace::write(QStringLiteral("drop zone: perform \u2192 ") +
                     (pinned ? QStringLiteral("true") : QStringLiteral("false")));
    hide();
    return pinned;
}

void DropZonePanel::scheduleHideUnlessReentered()
{
    m_leaveCheck.cancel();
    m_leaveCheck = m_scheduler.after(leaveDelay, [this] { hideUnlessReentered(); });
}

void DropZonePanel::hideUnlessReentered()
{
    if (!m_shown || m_targeted || !m_placement)
        return;
    const QRectF near = m_placement->frame.adjusted(-leaveSlack, -leaveSlack, leaveSlack, leaveSlack);
    if (!near.contains(m_screens.pointerLocation()))
        hide();
}

}  // namespace StiktoApp
