#pragma once
// The questions a capture session asks of the window list read once at its
// start (Platform/X11/X11WindowList.h): is another program's menu open, which
// windows are menus, which floating panels are worth grabbing ahead, which
// window is frontmost, which one is under the pointer.
//
// Windows of this process and windows without a known owner are never
// answered. Identifiers answered are the application windows (`client`), the
// ones other tools (xdotool, xprop) name. Pure functions; any thread.
#include "Platform/X11/X11WindowList.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace NebrikShared::RegionWindowQueries {

using Window = Platform::X11WindowInfo;

// A window of another program at the pop-up menu layer or above, below the
// screen saver's.
bool hasOpenMenu(const QList<Window>& windows, int64_t ownPid);
QList<uint32_t> openMenuWindowIds(const QList<Window>& windows, int64_t ownPid);
// Floating windows of other programs: layer 1 up to below the menus (the dock
// excepted), not nearly transparent (alpha above 0.05 when given), at least
// 50 × 50 pixels, and not spanning a display (DisplaySpanningOverlays::spans;
// `displays` in root pixels).
QList<uint32_t> elevatedPanelWindowIds(const QList<Window>& windows, int64_t ownPid, const QList<QRectF>& displays);
// The first normal-layer window of another program, whatever its size or alpha.
std::optional<uint32_t> frontmostWindowId(const QList<Window>& windows, int64_t ownPid);
// The first visible normal-layer window of another program that holds the
// pointer, given in global points y up; `primaryQt` is the primary screen's
// geometry in root coordinates (nothing when its height is not above 0).
std::optional<uint32_t> windowUnderCursor(const QList<Window>& windows, int64_t ownPid, QPointF pointer,
                                          const QRectF& primaryQt);

}  // namespace NebrikShared::RegionWindowQueries
