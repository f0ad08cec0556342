#pragma once
// How a sticker's image fills its window: the base size at 100 % (unturned),
// the zoom (scale and the percentage shown), and, while the zoomed image is
// larger than a window may be, the part of it the window shows. That part is
// kept twice: as the content origin, the window's offset into the whole zoomed
// image (the virtual frame), and as a rectangle in unit coordinates of the
// image, none while the whole image shows. The content origin is (0, 0)
// whenever no part is cut.
//
// Plain arithmetic: the session controller publishes what changes, moves the
// window and tells the content view. Global points, y up; computed origins are
// rounded to whole points.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared {

class PinnedStickerViewport {
public:
    static constexpr double minScale = 0.05;
    static constexpr double maxScale = 5.0;
    // A change of scale this small or smaller is none.
    static constexpr double threshold = 0.0001;

    // A window frame and the unit rectangle of the part it shows (none: all).
    struct Framing {
        QRectF frame;
        std::optional<QRectF> unitRect;
    };

    // The first scale is the fit of the first frame and is taken as given.
    PinnedStickerViewport(QSizeF baseSize, double scale);

    QSizeF baseSize() const { return m_baseSize; }
    double scale() const { return m_scale; }
    int percent() const { return m_percent; }
    QPointF contentOrigin() const { return m_contentOrigin; }
    const std::optional<QRectF>& unitRect() const { return m_unitRect; }

    // The window size at a scale after `quarterTurns`: sides exchanged for odd
    // turns, each max(round(scale × side), 1).
    QSizeF windowSize(double scale, int quarterTurns) const;
    // As windowSize at the current scale; with viewport zoom each side is at
    // most `maxLength`.
    QSizeF viewportWindowSize(int quarterTurns, bool viewportZoom, double maxLength) const;
    // The largest scale that keeps the base's longest side within the device
    // pixels a texture may have, at least minScale; maxScale for an empty base.
    double textureSafeMaxScale(double backingScale) const;

    // Zooms to `requested` within minScale...upper. Answers new / old scale, or
    // none (and changes nothing) when the scale moves by threshold or less.
    std::optional<double> zoom(double requested, double upper);
    // The window frame after a zoom by `ratio`: the image point under the anchor
    // (the frame's centre when the anchor is outside it) stays still. Without
    // viewport zoom the frame keeps its full size and is moved into the screen;
    // with it, a frame longer than maxLength is cut to its part on the screen.
    Framing zoomed(const QRectF& current, QPointF anchorScreen, double ratio, int quarterTurns,
                   const std::optional<QRectF>& screen, double maxLength, bool viewportZoom);
    // The window frame after panning the cut image by `delta` under it.
    Framing dragged(const QRectF& current, QPointF delta, int quarterTurns, const std::optional<QRectF>& screen,
                    double maxLength);
    // After a turn to `quarterTurns` into a window of `window` size, the window
    // shows the middle of the zoomed image; answers the part it shows.
    std::optional<QRectF> applyRotatedViewport(int quarterTurns, QSizeF window, bool viewportZoom);
    // Takes the part that shows; none also clears the content origin. Answers
    // whether it changed.
    bool setUnitRect(const std::optional<QRectF>& rect);

    // A scale set outright, unclamped (an image's edge resize).
    void takeScale(double scale);
    // A resized window is the new base at 100 %.
    void rebase(QSizeF baseSize);
    // A new base image (after editing); the scale stays.
    void adoptBase(QSizeF baseSize);
    // A recorded base, taken only when usable (sides of at least 1) and shown
    // whole at minScale within maxLength. Answers whether it was taken.
    bool takeStoredBase(const std::optional<QSizeF>& baseSize, double maxLength);
    // A recorded scale (NaN counts as 1) within minScale and what shows the
    // whole image: the texture limit without viewport zoom, the window side
    // limit with it. The content origin goes back to (0, 0).
    void restoreScale(double stored, bool viewportZoom, double backingScale);

private:
    // The crop rule: the unit rectangle of the part a window frame shows of a
    // zoomed image of `target` size, none (and no content origin) when it shows
    // all of it, within half a point.
    std::optional<QRectF> crop(QSizeF target, const QRectF& windowFrame);
    void setScaleAndPercent(double scale);

    QSizeF m_baseSize;
    double m_scale = 1.0;
    int m_percent = 100;
    QPointF m_contentOrigin;
    std::optional<QRectF> m_unitRect;
};

}  // namespace NebrikShared
