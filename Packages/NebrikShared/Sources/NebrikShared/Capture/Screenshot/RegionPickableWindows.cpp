#include "NebrikShared/Capture/Screenshot/RegionPickableWindows.h"

#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"

#include <cmath>

namespace NebrikShared::RegionPickableWindows {

QList<PickableWindow> onScreenWindowRects(const QRectF& overlayFrame, const QList<Platform::X11WindowInfo>& list,
                                          const Desktop& desktop)
{
    QList<PickableWindow> result;
    const double ppp = desktop.pixelsPerPoint > 0 ? desktop.pixelsPerPoint : 1.0;
    const double mainHeight = desktop.primaryRoot.height() / ppp;
    if (!(mainHeight > 0))
        return result;
    const QRectF local(0, 0, overlayFrame.width(), overlayFrame.height());
    for (const Platform::X11WindowInfo& w : list) {
        if (w.layer < Platform::X11WindowLayer::normal || w.layer >= Platform::X11WindowLayer::screenSaver)
            continue;
        if (w.pid == 0)
            continue;
        if (w.alpha && !(*w.alpha > maximumAlphaSkipped))
            continue;
        if (w.frame == 0 || (w.pid == desktop.ownPid && !desktop.pickableOwnWindows.contains(w.frame)))
            continue;
        if (!w.bounds.isValid())
            continue;
        if (w.layer != Platform::X11WindowLayer::normal && DisplaySpanningOverlays::spans(w.bounds, desktop.displays))
            continue;
        // Root pixels (top-left origin at the primary's corner) into global points, y up.
        const QRectF bounds = QRectF(w.bounds).translated(-desktop.primaryRoot.topLeft());
        const QRectF points(bounds.x() / ppp, mainHeight - bounds.bottom() / ppp, bounds.width() / ppp,
                            bounds.height() / ppp);
        const QRectF fullRect = points.translated(-overlayFrame.x(), -overlayFrame.y());
        const QRectF rect = fullRect.intersected(local);
        if (rect.isEmpty() || rect.width() < minimumSide || rect.height() < minimumSide)
            continue;
        result.append({w.frame, w.pid, rect, fullRect});
    }
    return result;
}

Tightened tighten(const QList<PickableWindow>& windows, const QHash<uint32_t, QImage>& images,
                  const QHash<uint32_t, TrimmedWindowImage>& trims, double scale, std::optional<uint32_t> hoveredId)
{
    Tightened out{windows, false, std::nullopt};
    if (trims.isEmpty() || !(scale > 0))
        return out;
    for (PickableWindow& w : out.windows) {
        const auto image = images.constFind(w.id);
        const auto trim = trims.constFind(w.id);
        if (image == images.cend() || trim == trims.cend())
            continue;
        if (std::abs(w.rect.width() - image->width() / scale) > wholeWindowTolerance ||
            std::abs(w.rect.height() - image->height() / scale) > wholeWindowTolerance)
            continue;
        const QRect box = trim->box;
        const QRectF tight(w.rect.x() + box.x() / scale,
                           w.rect.y() + (image->height() - (box.y() + box.height())) / scale, box.width() / scale,
                           box.height() / scale);
        if (tight == w.rect)
            continue;
        w.rect = tight;
        out.changed = true;
        if (hoveredId == w.id)
            out.hovered = tight;
    }
    return out;
}

}  // namespace NebrikShared::RegionPickableWindows
