#include "NebrikShared/Capture/Screenshot/RegionWindowQueries.h"

#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "Platform/Geometry/ScreenGeometry.h"

namespace NebrikShared::RegionWindowQueries {

namespace Layer = Platform::X11WindowLayer;

namespace {

bool ofOtherProgram(const Window& window, int64_t ownPid)
{
    return window.pid != 0 && window.pid != ownPid;
}

bool isMenu(const Window& window, int64_t ownPid)
{
    return ofOtherProgram(window, ownPid) && window.layer >= Layer::popUpMenu && window.layer < Layer::screenSaver;
}

bool visible(const Window& window)
{
    return !window.alpha || *window.alpha > 0.05;
}

}  // namespace

bool hasOpenMenu(const QList<Window>& windows, int64_t ownPid)
{
    return std::any_of(windows.cbegin(), windows.cend(), [&](const Window& w) { return isMenu(w, ownPid); });
}

QList<uint32_t> openMenuWindowIds(const QList<Window>& windows, int64_t ownPid)
{
    QList<uint32_t> ids;
    for (const Window& window : windows)
        if (isMenu(window, ownPid))
            ids.append(window.client);
    return ids;
}

QList<uint32_t> elevatedPanelWindowIds(const QList<Window>& windows, int64_t ownPid, const QList<QRectF>& displays)
{
    QList<uint32_t> ids;
    for (const Window& window : windows) {
        if (window.layer < 1 || window.layer >= Layer::popUpMenu || window.layer == Layer::dock)
            continue;
        if (!ofOtherProgram(window, ownPid) || !visible(window))
            continue;
        if (window.bounds.width() < 50 || window.bounds.height() < 50)
            continue;
        if (DisplaySpanningOverlays::spans(QRectF(window.bounds), displays))
            continue;
        ids.append(window.client);
    }
    return ids;
}

std::optional<uint32_t> frontmostWindowId(const QList<Window>& windows, int64_t ownPid)
{
    for (const Window& window : windows)
        if (window.layer == Layer::normal && ofOtherProgram(window, ownPid))
            return window.client;
    return std::nullopt;
}

std::optional<uint32_t> windowUnderCursor(const QList<Window>& windows, int64_t ownPid, QPointF pointer,
                                          const QRectF& primaryQt)
{
    if (!(primaryQt.height() > 0))
        return std::nullopt;
    for (const Window& window : windows) {
        if (window.layer != Layer::normal || !ofOtherProgram(window, ownPid) || !visible(window) ||
            window.bounds.isEmpty())
            continue;
        const QRectF flipped = Platform::ScreenGeometry::fromQt(QRectF(window.bounds), primaryQt);
        // Half-open: the low edges inside, the high ones outside.
        if (pointer.x() >= flipped.left() && pointer.x() < flipped.right() && pointer.y() >= flipped.top() &&
            pointer.y() < flipped.bottom())
            return window.client;
    }
    return std::nullopt;
}

}  // namespace NebrikShared::RegionWindowQueries
