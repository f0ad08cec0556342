#pragma once
// Where the settings window goes: its sizes, the name its frame is saved under,
// the bounds of a saved frame, the rule for a frame being on some screen (at
// least 120 × 120 px of it inside a screen's work area) and centring in a
// screen's work area. Frames are in the model's global coordinates (origin at
// the bottom left of the primary screen, y up), as Platform::ScreenList gives
// the screens.
//
// The frames given and answered are the window's inside (what is saved). The
// window manager's frame around it (title bar and borders, `decoration`, in
// points; none when unknown) counts wherever the window must fit or be seen:
// the whole window, title bar included, is centred, fitted, and kept reachable.
#include "NebrikShared/Shared/System/WindowFrameStore.h"
#include "Platform/Geometry/ScreenList.h"

#include <QList>
#include <QMargins>
#include <QRectF>
#include <QString>
#include <optional>

namespace NebrikShared {

namespace SettingsWindowMetrics {
inline constexpr double width = 700;
inline constexpr double height = 580;
inline constexpr double minHeight = 420;
inline constexpr double maxSide = 10000;
// The smallest overlap with a work area that counts as being on that screen.
inline constexpr double visibleOverlap = 120;
// The running product's name word followed by "SettingsWindow".
QString autosaveName();
// What a saved frame may be: at least the minimum size, at most maxSide a side,
// its origin within a million points.
WindowFrameStore::Bounds savedFrameBounds();
}  // namespace SettingsWindowMetrics

namespace SettingsWindowPlacement {

// The whole window around an inside frame, and the inside of a whole window.
QRectF outerFrame(const QRectF& frame, const QMargins& decoration);
QRectF innerFrame(const QRectF& outer, const QMargins& decoration);

bool isOnSomeScreen(const QRectF& frame, const QList<Platform::ScreenInfo>& screens, const QMargins& decoration = {});

// The frame's size made to fit the screen's work area with its decoration,
// never below the window's minimum size; the origin is kept.
QRectF fittedToScreen(const QRectF& frame, const Platform::ScreenInfo& screen, const QMargins& decoration = {});

// The frame moved (and, when larger than the work area, shrunk first) so that
// the whole window is in the middle of the given screen's work area, else of
// the main screen's; nothing when there is no screen, and the window then stays
// where it is.
std::optional<QRectF> centred(const QRectF& frame, const std::optional<Platform::ScreenInfo>& screen,
                              const QList<Platform::ScreenInfo>& screens, const QMargins& decoration = {});

// A frame whose title bar lies in no screen's work area (above it, or under a
// panel) moved down until the top of the whole window is at the top of the
// work area it overlaps most, so the title bar can be grabbed; any other frame
// as it is, also one reaching across screens.
QRectF reachable(const QRectF& frame, const QList<Platform::ScreenInfo>& screens, const QMargins& decoration = {});

// The frame for a window that is being made: the saved one while it is on some
// screen (moved to be reachable), else a centred frame of the saved size (or of
// the initial size).
QRectF initialFrame(const std::optional<QRectF>& saved, const std::optional<Platform::ScreenInfo>& screen,
                    const QList<Platform::ScreenInfo>& screens, const QMargins& decoration = {});

}  // namespace SettingsWindowPlacement

}  // namespace NebrikShared
