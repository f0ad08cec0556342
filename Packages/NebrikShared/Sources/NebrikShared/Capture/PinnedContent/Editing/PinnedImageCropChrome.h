#pragma once
// The crop frame drawn around an image sticker being annotated: eight resize
// handles on the crop's border and a corner-radius grip near its top-left
// corner, with the drags that move them. The overlay window holding it is the
// sticker grown by `margin` on every side; points given here are in that
// window (y down), rectangles are kept in the sticker's content coordinates.
// Pure state and geometry; the widget only forwards events. Main thread.
#include "NebrikAnnotation/Handle.h"

#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <optional>

namespace NebrikShared {

class PinnedImageCropChrome {
public:
    static constexpr double margin = 16;
    static constexpr double handleTolerance = 10;
    static constexpr double handleLeg = 20;
    static constexpr double minimumSize = 24;
    static constexpr double gripMinimumInset = 14;
    static constexpr double gripHalfSize = 8;

    enum class Cursor { unchanged, resize, cornerRadius };

    // What one pointer event changed.
    struct Effects {
        bool redraw = false;
        std::optional<bool> dragState;
        std::optional<QRectF> cropRect;
        std::optional<double> cornerRadius;
        Cursor cursor = Cursor::unchanged;
        std::optional<NebrikAnnotation::RectHandle> cursorHandle;
    };

    void setRects(const QRectF& imageRect, const QRectF& cropRect);
    QRectF imageRect() const { return m_imageRect; }
    QRectF cropRect() const { return m_cropRect; }
    double cornerRadius() const { return m_cornerRadius; }
    std::optional<NebrikAnnotation::RectHandle> hoverHandle() const { return m_hoverHandle; }
    std::optional<NebrikAnnotation::RectHandle> activeHandle() const { return m_activeHandle; }
    // The handle drawn highlighted: the dragged one, else the hovered one.
    std::optional<NebrikAnnotation::RectHandle> highlightedHandle() const;
    bool gripHighlighted() const { return m_radiusHovered || m_radiusDrag.has_value(); }
    bool isDragging() const { return m_activeHandle.has_value() || m_radiusDrag.has_value(); }

    // The crop in the overlay's coordinates.
    QRectF viewCropRect() const;
    QRectF viewImageRect() const;
    std::optional<NebrikAnnotation::RectHandle> handleAt(QPointF view) const;
    QPointF gripCentre() const;
    bool gripHit(QPointF view) const;
    // Where the overlay takes the pointer: the handle bands and the grip;
    // everything else reaches the canvas underneath.
    QRegion inputRegion() const;

    Effects hover(QPointF view);
    Effects press(QPointF view);
    Effects drag(QPointF view);
    Effects release(QPointF view);

private:
    struct RadiusDrag {
        double radius;
        QPointF grip;
    };

    QRectF m_imageRect;
    QRectF m_cropRect;
    double m_cornerRadius = 0;
    std::optional<NebrikAnnotation::RectHandle> m_hoverHandle;
    bool m_radiusHovered = false;
    std::optional<NebrikAnnotation::RectHandle> m_activeHandle;
    std::optional<RadiusDrag> m_radiusDrag;
};

}  // namespace NebrikShared
