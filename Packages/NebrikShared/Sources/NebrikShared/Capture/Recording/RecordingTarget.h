#pragma once
// What a screen recording captures (a whole display, a region of one, or one
// window) and the rectangle arithmetic around it. Global rectangles are in
// points with the origin at the bottom left of the primary screen, y up;
// source rectangles are display-local points, origin top left, y down.
#include "Platform/Geometry/ScreenList.h"
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace NebrikShared {

// A display's current mode: its width in pixels and in points.
struct DisplayMode {
    double pixelWidth = 0;
    double width = 0;
};

// One display as the target builders see it.
struct RecordingScreen {
    Platform::ScreenInfo info;
    std::optional<uint32_t> displayID;
    std::optional<DisplayMode> mode;
};

struct RecordingTarget {
    struct Display {
        uint32_t id = 0;
        double scale = 1;
        // Absent: the whole display.
        std::optional<QRectF> sourceRect;
        QRectF screenRect;
        friend bool operator==(const Display&, const Display&) = default;
    };
    struct Window {
        uint32_t id = 0;
        double scale = 1;
        uint32_t displayID = 0;
        QRectF sourceRect;
        QRectF screenRect;
        friend bool operator==(const Window&, const Window&) = default;
    };
    std::variant<Display, Window> value;
    friend bool operator==(const RecordingTarget&, const RecordingTarget&) = default;

    // The screens of this desktop, each with its display number.
    static QList<RecordingScreen> currentScreens(Platform::ScreenList& screens);

    // Full-display target of the screen under the pointer (else the main one);
    // none when no screen has an area (no active monitor).
    static std::optional<RecordingTarget> displayUnderCursor(const QList<RecordingScreen>& screens,
                                                             const QPointF& pointer);
    static std::optional<RecordingTarget> region(const QRectF& globalRect, const QList<RecordingScreen>& screens);
    static std::optional<RecordingTarget> window(uint32_t id, const QRectF& globalRect,
                                                 const QList<RecordingScreen>& screens);
    // Pixels per point of a display's current mode; `fallback` without a mode.
    static double nativeScale(const std::optional<DisplayMode>& mode, double fallback);

    RecordingTarget overridingScale(double scale) const;
    QRectF screenRect() const;
    std::optional<QRectF> sourceRect() const;
    double scale() const;
    bool isMovableRegion() const;
    bool isWindow() const { return std::holds_alternative<Window>(value); }
    RecordingTarget repositioned(const QRectF& sourceRect, const QRectF& screenRect) const;
    uint32_t displayID() const;
};

namespace RecordingGeometry {

// An even pixel count of at least 2 (a non-finite product gives 2).
int evenPixels(double points, double scale);
// A global rectangle in the display-local space of the screen whose frame is given.
QRectF sourceRect(const QRectF& globalRect, const QRectF& screenFrame);
// The region shifted by the delta (rounded to whole points) and kept inside the
// bounds, its size unchanged; too large a region sticks to the bounds' minimum.
QRectF movedRegion(const QRectF& region, const QSizeF& delta, const QRectF& bounds);
// The smallest rectangle with integer edges that holds the rectangle.
QRectF integral(const QRectF& rect);

}  // namespace RecordingGeometry

}  // namespace NebrikShared
