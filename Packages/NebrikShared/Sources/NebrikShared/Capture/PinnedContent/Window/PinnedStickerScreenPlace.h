#pragma once
// Where a sticker's window stands among the screens: its frame and whether it
// is ordered in, the screen a point is on (else the window's own), the
// pointer, the window's backing scale and the longest side its texture may
// have. It holds the window and the screens, both owned elsewhere; without
// screens there is no screen and the pointer is at the origin, without a
// window the backing scale is 2.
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

    // The frame and visibility the session publishes; each setter answers
    // whether anything changed.
    const QRectF& frame() const { return m_frame; }
    bool setFrame(const QRectF& frame);
    bool isVisible() const { return m_isVisible; }
    bool setVisible(bool visible);

    double backingScale() const;
    // The longest window side, in points, whose texture is still safe.
    double maxWindowLength() const;
    // The full frame of the first screen that holds the point (its right and
    // top edges do not), else of the screen the window is on.
    std::optional<QRectF> screenFrame(QPointF point) const;
    // The visible frame of the first screen that holds the point.
    std::optional<QRectF> visibleFrameAround(QPointF point) const;
    QPointF pointerLocation() const;
    // The anchor of a zoom: the given one, else the pointer when it is over the
    // frame (its top and right edges are outside) or there is no window, else
    // the frame's centre.
    QPointF zoomAnchor(std::optional<QPointF> anchorScreen) const;

private:
    PinnedStickerWindow* m_window = nullptr;
    const Platform::ScreenList* m_screens = nullptr;
    QRectF m_frame;
    bool m_isVisible = false;
};

}  // namespace NebrikShared
