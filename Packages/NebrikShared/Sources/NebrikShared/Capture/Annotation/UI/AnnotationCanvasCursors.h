#pragma once
// The canvas's cursors, drawn at run time at the screen's device pixel ratio:
// resize arrows and corner-radius marks turned with the element, the rotation
// arrows, the leader and marquee marks, point add and delete, the pen ring and
// the badge preview. Drawn with our own arrow and crosshair (Qt cannot hand out
// the theme's images). Made once per key and kept; the pen and badge caches
// are flushed whole when they reach 64 entries. Main thread.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>
#include <optional>

namespace NebrikShared {

class AnnotationCanvasCursors {
public:
    static constexpr int flushAt = 64;

    // `largestCursor`: the largest cursor the window system takes (device
    // pixels); nothing means no limit is known.
    AnnotationCanvasCursors(double devicePixelRatio, std::optional<QSize> largestCursor);

    // The cursor, or nothing when its image is larger than the window system
    // takes: the caller then draws it as chrome at the pointer (chromeImage)
    // over a crosshair.
    std::optional<QCursor> cursor(const AnnotationCanvasCursor& cursor);
    // Sets `cursor` on the widget; one larger than the window system takes
    // becomes a crosshair, and `chrome` then holds it to be drawn at the
    // pointer. True when the widget must repaint (chrome drawn before or now).
    bool apply(QWidget& widget, const AnnotationCanvasCursor& cursor, std::optional<AnnotationCanvasCursor>& chrome);
    // The cursor's image and hot spot, in points at the device pixel ratio.
    struct Image {
        QPixmap pixmap;
        QPointF hotSpot;
    };
    Image image(const AnnotationCanvasCursor& cursor);

    int penCacheSize() const { return int(m_pen.size()); }
    int badgeCacheSize() const { return int(m_badge.size()); }

private:
    Image make(const AnnotationCanvasCursor& cursor) const;
    double m_ratio;
    std::optional<QSize> m_largest;
    QHash<QString, Image> m_fixed;  // by name
    QHash<QString, Image> m_pen;
    QHash<QString, Image> m_badge;
};

}  // namespace NebrikShared
