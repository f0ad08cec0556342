#pragma once
// What the pointer is over in a region session's overlay, as last seen: the
// loupe's point, the window lit for a whole-window pick, the committed
// region's handle or radius grip, the window offered to a Command-drag outside
// the committed region, whether Command was held, and the cursor asked for.
// Points are y up. Plain data with the choices made from it; any thread.
#include "NebrikAnnotation/Handle.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Screenshot/WindowComposite.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <optional>

namespace NebrikShared {

struct RegionHover {
    std::optional<QPointF> loupePoint;
    std::optional<QRectF> windowRect;
    std::optional<uint32_t> windowId;
    std::optional<NebrikAnnotation::RectHandle> handle;
    bool gripHovered = false;
    std::optional<QRectF> reselectRect;
    std::optional<uint32_t> reselectId;
    // Shows the remove badges and offers windows outside the committed region.
    bool commandHeld = false;
    // Nothing: the cursor stays as it is (the canvas beneath chooses).
    std::optional<AnnotationCanvasCursor> cursor;

    // The front-most window containing the point.
    static std::optional<PickableWindow> windowAt(const QList<PickableWindow>& windows, QPointF point);

    // Where the pointer is on and around the committed region.
    struct Spot {
        std::optional<NebrikAnnotation::RectHandle> handle;
        bool grip = false;
        bool removeBadge = false;
        bool reselectOffered = false;
        // Inside the region where the canvas beneath takes the pointer.
        bool onCanvas = false;
    };
    // A handle's resize cursor, the grip's, an arrow over a badge or off the
    // region, a crosshair over an offered window, and nothing over the canvas.
    static std::optional<AnnotationCanvasCursor> regionCursor(const Spot& spot);
};

}  // namespace NebrikShared
