#pragma once
// XFixes' news of a selection's owner, as a native event filter sees it.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <xcb/xfixes.h>

namespace Platform::X11 {

// Whether `selection` has an owner now, when the event is XFixes' news that
// its owner changed (XFixes' events start at `eventBase`); nothing otherwise.
inline std::optional<bool> selectionOwnerNews(const QByteArray& eventType, const void* message, uint8_t eventBase,
                                              uint32_t selection)
{
    if (eventType != "xcb_generic_event_t" || !eventBase)
        return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != eventBase + XCB_XFIXES_SELECTION_NOTIFY)
        return std::nullopt;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection)
        return std::nullopt;
    return notify->owner != XCB_NONE;
}

}  // namespace Platform::X11
