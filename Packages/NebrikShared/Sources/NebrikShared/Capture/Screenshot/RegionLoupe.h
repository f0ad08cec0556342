#pragma once
// The loupe of a region session: its zoom levels and their memory across
// sessions, where it sits beside the pointer, which pixels it magnifies, the
// colour of the pixel under the pointer and that colour's three texts.
//
// View points are y up (the overlay's); pictures have a top-left origin, so a
// point (x, y) lies on pixel (floor(x × scale), floor(scale × (height − y))).
// Pure; any thread.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace NebrikShared::RegionLoupe {

inline constexpr double diameter = 110;
inline constexpr double gap = 22;
inline constexpr double edgeMargin = 8;
inline constexpr double levels[] = {2, 4, 8, 16, 32};
inline constexpr double defaultZoom = 8;

enum class ColorFormat { hex, rgb, hsl };

// The zoom a session starts with from the stored value: a value that is
// absent, not finite or below 2 gives 8; otherwise the nearest level by powers
// of two (halves away from zero), within 2…32.
double zoomFromStored(std::optional<double> stored);

// Whole zoom steps from fractional deltas (keys, the wheel, a pinch).
struct Zoom {
    double level = defaultZoom;
    double accumulator = 0;
    // True when the level changed.
    bool adjust(double delta);
};

// The square holding the loupe circle: above right of the point, else above
// left, below right, below left (the first inside the bounds less the margin
// that misses `avoiding`, else the first inside), else above right clamped in.
QRectF placement(QPointF point, double side, const QRectF& bounds, const std::optional<QRectF>& avoiding);

// The pixel of the picture under a view point; nothing outside the picture.
std::optional<QPoint> pixelAt(QPointF point, double scale, double boundsHeight, const QSize& image);
std::optional<QColor> pixelColor(const QImage& image, QPointF point, double scale, double boundsHeight);

// The picture pixels the loupe shows: an odd square about the pointer's pixel
// that stops sliding at the picture's edges, and the side of one source pixel
// in view points.
struct Sample {
    QRect source;
    double pixelSide = 0;
};
std::optional<Sample> sample(QPointF point, double zoom, double scale, double boundsHeight, const QSize& image);

QString hexText(int r, int g, int b);
QString rgbText(int r, int g, int b);
QString hslText(int r, int g, int b);
QString text(ColorFormat format, const QColor& color);

}  // namespace NebrikShared::RegionLoupe
