#pragma once
// Where the settings window goes: its sizes, the name its frame is saved under,
// the bounds of a saved frame, the rule for a frame being on some screen (at
// least 120 × 120 px of it inside a screen's work area) and centring in a
// screen's work area. Frames are in the model's global coordinates (origin at
// the bottom left of the primary screen, y up), as Platform::ScreenList gives
// the screens.
#include "NebrikShared/Shared/System/WindowFrameStore.h"
#include "Platform/Geometry/ScreenList.h"

#include <QList>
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

bool isOnSomeScreen(const QRectF& frame, const QList<Platform::ScreenInfo>& screens);

// The frame's size made to fit the screen's work area, never below the
// window's minimum size; the origin is kept.
QRectF fittedToScreen(const QRectF& frame, const Platform::ScreenInfo& screen);

// The frame moved (and, when larger than the work area, shrunk first) to the
// middle of the given screen's work area, else of the main screen's; nothing
// when there is no screen, and the window then stays where it is.
std::optional<QRectF> centred(const QRectF& frame, const std::optional<Platform::ScreenInfo>& screen,
                              const QList<Platform::ScreenInfo>& screens);

// The frame for a window that is being made: the saved one while it is on some
// screen, else a centred frame of the saved size (or of the initial size).
QRectF initialFrame(const std::optional<QRectF>& saved, const std::optional<Platform::ScreenInfo>& screen,
                    const QList<Platform::ScreenInfo>& screens);

}  // namespace SettingsWindowPlacement

}  // namespace NebrikShared
