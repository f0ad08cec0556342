#include "NebrikShared/Capture/Screenshot/RegionHover.h"

#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

namespace NebrikShared {

using Cursor = AnnotationCanvasCursor;

std::optional<PickableWindow> RegionHover::windowAt(const QList<PickableWindow>& windows, QPointF point)
{
    for (const PickableWindow& window : windows)
        if (window.rect.contains(point))
            return window;
    return std::nullopt;
}

std::optional<AnnotationCanvasCursor> RegionHover::regionCursor(const Spot& spot)
{
    if (spot.handle) {
        // Handles are named for a y-down view: the cursor is that of the mirror.
        const NebrikAnnotation::RectHandle shown = ScreenshotSelectionGeometry::mirroredHandle(*spot.handle);
        return Cursor{Cursor::Kind::resize, AnnotationCanvasCursorKeys::resizeKey(shown, 0).value_or(0), {}, {}};
    }
    if (spot.grip)
        return Cursor{Cursor::Kind::cornerRadius, AnnotationCanvasCursorKeys::cornerRadiusKey(0), {}, {}};
    if (spot.removeBadge)
        return Cursor::of(Cursor::Kind::arrow);
    if (spot.reselectOffered)
        return Cursor::of(Cursor::Kind::crosshair);
    if (spot.onCanvas)
        return std::nullopt;
    return Cursor::of(Cursor::Kind::arrow);
}

}  // namespace NebrikShared
