#pragma once
// Where a sticker's window stands among the screens: the screen a point is on
// (else the window's own), the pointer, the window's backing scale and the
// longest side its texture may have. It holds the window and the screens,
// both owned elsewhere; without screens there is no screen and the pointer is
// at the origin, without a window the backing scale is 2.
//
// Global points, y up. Main thread only.
#include <QPointF>
#include <QRectF>
#include <optional>

namespace Platform {
class ScreenList;
}

namespace NebrikShared {

class PinnedStickerWindow;

class PinnedStickerScreenPlace {
public:
    // The most device pixels a sticker's texture has on its longest side.
    static constexpr double maxDevicePixels = 12000;

    PinnedStickerWindow* window() const { return m_window; }
    void setWindow(PinnedStickerWindow* window) { m_window = window; }
    void setScreens(const Platform::ScreenList* screens) { m_screens = screens; }

    double backingScale() const;
    // The longest window side, in points, whose texture is still safe.
    double maxWindowLength() const;
    // The full frame of the first screen that holds the point (its right and
    // top edges do not), else of the screen the window is on.
    std::optional<QRectF> screenFrame(QPointF point) const;
    // The visible frame of the first screen that holds the point.
    std::optional<QRectF> visibleFrameAround(QPointF point) const;
    QPointF pointerLocation() const;

private:
    PinnedStickerWindow* m_window = nullptr;
    const Platform::ScreenList* m_screens = nullptr;
};

}  // namespace NebrikShared
