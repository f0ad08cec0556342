#pragma once
// Several windows captured together over a backdrop: the layers of such a
// capture, the records that describe windows to a capture overlay, and the
// rendering of layers into one picture.
//
// Rectangles are in points with the origin at the bottom left (y up), as the
// overlay draws; pictures are in pixels. Plain values; any thread.
#include <QImage>
#include <QList>
#include <QRectF>
#include <cstdint>
#include <limits>
#include <optional>

namespace NebrikShared {

// A window offered for picking.
struct PickableWindow {
    uint32_t id = 0;
    int64_t pid = 0;
    // The part of the window on this display.
    QRectF rect;
    QRectF fullRect;
    friend bool operator==(const PickableWindow&, const PickableWindow&) = default;
};

// A window the person chose to add; z is its place front to back (0 in front).
struct WindowPick {
    uint32_t id = 0;
    QRectF rect;
    QRectF fullRect;
    int z = 0;
    friend bool operator==(const WindowPick&, const WindowPick&) = default;
};

namespace WindowComposite {

struct Layer {
    QImage image;
    QRectF frame;
    // The same picture (not merely equal pixels) at the same place.
    friend bool operator==(const Layer& a, const Layer& b)
    {
        return a.image.cacheKey() == b.image.cacheKey() && a.frame == b.frame;
    }
};

std::optional<QRectF> unionOf(const QList<QRectF>& rects);
std::optional<QRectF> unionOf(const QList<Layer>& layers);
// The layers drawn in order into a picture of `rect` at `scale` pixels per
// point (at least 1): each at its own pixel size, its frame's corner rounded
// to whole pixels. Nothing for no layers or a picture under 1 pixel.
std::optional<QImage> render(const QList<Layer>& layers, const QRectF& rect, double scale);

}  // namespace WindowComposite

// The layers of a multi-window capture, ordered back to front: larger z first,
// equal z in the order added. A window's identifier appears at most once.
struct CaptureComposition {
    struct Layer {
        std::optional<uint32_t> id;
        QImage image;
        QRectF frame;
        qint64 z = 0;
        friend bool operator==(const Layer& a, const Layer& b)
        {
            return a.id == b.id && a.image.cacheKey() == b.image.cacheKey() && a.frame == b.frame && a.z == b.z;
        }
        // The selection as first committed: always furthest back.
        static Layer backdrop(const QImage& image, const QRectF& frame)
        {
            return {std::nullopt, image, frame, std::numeric_limits<qint64>::max()};
        }
    };

    QList<Layer> layers;

    CaptureComposition() = default;
    explicit CaptureComposition(Layer layer) : layers{std::move(layer)} {}

    bool contains(std::optional<uint32_t> id) const;
    // False (and no change) when a layer already has its identifier.
    bool insert(Layer layer);
    // False (and no change) with fewer than 2 layers or no such identifier.
    bool remove(uint32_t id);
    std::optional<QRectF> unionRect() const;
    QList<WindowComposite::Layer> renderLayers() const;
    bool hasRemovableWindows() const;
    QList<Layer> windowLayers() const;
    bool isEmpty() const { return layers.isEmpty(); }

    friend bool operator==(const CaptureComposition&, const CaptureComposition&) = default;
};

}  // namespace NebrikShared
