#include "NebrikShared/Capture/Screenshot/RegionLoupe.h"

#include "NebrikCore/Models/ClipColor.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::RegionLoupe {

double zoomFromStored(std::optional<double> stored)
{
    if (!stored || !std::isfinite(*stored) || *stored < 2)
        return defaultZoom;
    const double exponent = std::clamp(std::round(std::log2(*stored)), 1.0, 5.0);
    return std::exp2(exponent);
}

namespace {

int levelIndex(double zoom)
{
    for (int i = 0; i < 4; ++i)
        if (zoom <= levels[i])
            return i;
    return 4;
}

}  // namespace

bool Zoom::adjust(double delta)
{
    if (delta == 0 || !std::isfinite(delta))
        return false;
    accumulator += delta;
    const double steps = std::trunc(accumulator);
    if (steps == 0)
        return false;
    accumulator -= steps;
    const int index = std::clamp(levelIndex(level) + int(std::clamp(steps, -8.0, 8.0)), 0, 4);
    if (levels[index] == level)
        return false;
    level = levels[index];
    return true;
}

QRectF placement(QPointF p, double d, const QRectF& bounds, const std::optional<QRectF>& avoiding)
{
    const QRectF usable = bounds.adjusted(edgeMargin, edgeMargin, -edgeMargin, -edgeMargin);
    const QRectF candidates[] = {
        {p.x() + gap, p.y() + gap, d, d},
        {p.x() - gap - d, p.y() + gap, d, d},
        {p.x() + gap, p.y() - gap - d, d, d},
        {p.x() - gap - d, p.y() - gap - d, d, d},
    };
    if (avoiding)
        for (const QRectF& c : candidates)
            if (usable.contains(c) && !c.intersects(*avoiding))
                return c;
    for (const QRectF& c : candidates)
        if (usable.contains(c))
            return c;
    const double x = std::min(std::max(p.x() + gap, usable.left()), usable.right() - d);
    const double y = std::min(std::max(p.y() + gap, usable.top()), usable.bottom() - d);
    return {x, y, d, d};
}

std::optional<QPoint> pixelAt(QPointF p, double scale, double boundsHeight, const QSize& image)
{
    const double fx = std::floor(p.x() * scale), fy = std::floor(scale * (boundsHeight - p.y()));
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx < 0 || fy < 0 || fx >= image.width() || fy >= image.height())
        return std::nullopt;
    return QPoint(int(fx), int(fy));
}

std::optional<QColor> pixelColor(const QImage& image, QPointF p, double scale, double boundsHeight)
{
    if (image.isNull())
        return std::nullopt;
    const std::optional<QPoint> px = pixelAt(p, scale, boundsHeight, image.size());
    if (!px)
        return std::nullopt;
    return image.pixelColor(*px).toRgb();
}

std::optional<Sample> sample(QPointF p, double zoom, double scale, double boundsHeight, const QSize& image)
{
    if (image.isEmpty() || scale <= 0)
        return std::nullopt;
    const double z = std::clamp(std::round(zoom), 2.0, 32.0);
    const double k = z / scale;
    const int side = int(std::ceil(diameter / k)) | 1;
    const int half = side / 2;
    const double fx = std::floor(p.x() * scale), fy = std::floor(scale * (boundsHeight - p.y()));
    if (!std::isfinite(fx) || !std::isfinite(fy))
        return std::nullopt;
    const int cx = int(std::min(std::max(fx, double(half)), double(image.width() - half - 1)));
    const int cy = int(std::min(std::max(fy, double(half)), double(image.height() - half - 1)));
    const QRect source = QRect(cx - half, cy - half, side, side).intersected(QRect(QPoint(0, 0), image));
    if (source.isEmpty())
        return std::nullopt;
    return Sample{QRect(cx - half, cy - half, side, side), k};
}

QString hexText(int r, int g, int b)
{
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString rgbText(int r, int g, int b)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(r).arg(g).arg(b);
}

QString hslText(int r, int g, int b)
{
    const NebrikCore::ClipColor::HSL hsl = NebrikCore::ClipColor::rgbToHSL(r, g, b);
    return QStringLiteral("hsl(%1, %2%, %3%)").arg(hsl.hue).arg(hsl.saturation).arg(hsl.lightness);
}

QString text(ColorFormat format, const QColor& c)
{
    switch (format) {
    case ColorFormat::rgb: return rgbText(c.red(), c.green(), c.blue());
    case ColorFormat::hsl: return hslText(c.red(), c.green(), c.blue());
    case ColorFormat::hex: break;
    }
    return hexText(c.red(), c.green(), c.blue());
}

}  // namespace NebrikShared::RegionLoupe
