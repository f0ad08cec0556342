#pragma once
// The windows an overlay offers for picking: the session's window list
// (Platform/X11/X11WindowList.h, front to back, root pixels) turned into the
// overlay's points, filtered, and later tightened to the windows' opaque
// content once their pictures and trims have landed.
//
// A window is offered when its layer lies from normal up to below the screen
// saver's, its owner is known, it is not nearly transparent (alpha above 0.05
// when given), it is not one of this process's windows other than those
// pickable, a window above the normal layer does not nearly fill a display
// (DisplaySpanningOverlays::spans), and at least 12 × 12 points of it lie on the
// overlay. Window numbers are the frames. Pure functions; any thread.
#include "NebrikShared/Capture/Screenshot/WindowComposite.h"
#include "NebrikShared/Capture/Screenshot/WindowImageTrimmer.h"
#include "Platform/X11/X11WindowList.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSet>
#include <optional>

namespace NebrikShared::RegionPickableWindows {

inline constexpr double minimumSide = 12.0;
inline constexpr double maximumAlphaSkipped = 0.05;
// How far a picture's size may stray from the window's rectangle for it to be
// the whole window.
inline constexpr double wholeWindowTolerance = 2.0;

struct Desktop {
    // This process, and those of its own windows that may be picked (frames).
    int64_t ownPid = 0;
    QSet<uint32_t> pickableOwnWindows;
    // The primary screen's root geometry in root pixels (its height turns y up),
    // and every display's frame in root pixels.
    QRectF primaryRoot;
    QList<QRectF> displays;
    // Root pixels per point.
    double pixelsPerPoint = 1.0;
};

// `overlayFrame` is the overlay's screen in global points, y up.
QList<PickableWindow> onScreenWindowRects(const QRectF& overlayFrame, const QList<Platform::X11WindowInfo>& list,
                                          const Desktop& desktop);

struct Tightened {
    QList<PickableWindow> windows;
    bool changed = false;
    // The hovered window's new rectangle, when it changed.
    std::optional<QRectF> hovered;
};
// Wholly visible windows with a picture and a trim shrink onto the trim's box
// (in the picture's pixels, top-left origin) at `scale` pixels per point.
Tightened tighten(const QList<PickableWindow>& windows, const QHash<uint32_t, QImage>& images,
                  const QHash<uint32_t, TrimmedWindowImage>& trims, double scale, std::optional<uint32_t> hoveredId);

}  // namespace NebrikShared::RegionPickableWindows
