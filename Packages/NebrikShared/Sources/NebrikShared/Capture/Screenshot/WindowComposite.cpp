#include "NebrikShared/Capture/Screenshot/WindowComposite.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace WindowComposite {

std::optional<QRectF> unionOf(const QList<QRectF>& rects)
{
    if (rects.isEmpty())
        return std::nullopt;
    QRectF result = rects.first();
    for (qsizetype i = 1; i < rects.size(); ++i)
        result = result.united(rects[i]);
    return result;
}

std::optional<QRectF> unionOf(const QList<Layer>& layers)
{
    QList<QRectF> rects;
    for (const Layer& layer : layers)
        rects.append(layer.frame);
    return unionOf(rects);
}

std::optional<QImage> render(const QList<Layer>& layers, const QRectF& rect, double scale)
{
    if (layers.isEmpty())
        return std::nullopt;
    const double s = scale > 1 ? scale : 1.0;
    const double width = std::round(rect.width() * s);
    const double height = std::round(rect.height() * s);
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width > 32767 || height > 32767)
        return std::nullopt;
    QImage picture(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (const Layer& layer : layers) {
        const double x = std::round(s * (layer.frame.x() - rect.x()));
        const double y = std::round(s * (layer.frame.y() - rect.y()));
        // y up: the layer's bottom edge sits y pixels above the picture's bottom.
        painter.drawImage(QPointF(x, height - y - layer.image.height()), layer.image);
    }
    painter.end();
    return picture;
}

}  // namespace WindowComposite

bool CaptureComposition::contains(std::optional<uint32_t> id) const
{
    if (!id)
        return false;
    return std::any_of(layers.cbegin(), layers.cend(), [&](const Layer& layer) { return layer.id == id; });
}

bool CaptureComposition::insert(Layer layer)
{
    if (layer.id && contains(layer.id))
        return false;
    layers.append(std::move(layer));
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.z > b.z; });
    return true;
}

bool CaptureComposition::remove(uint32_t id)
{
    if (layers.size() < 2 || !contains(id))
        return false;
    layers.removeIf([&](const Layer& layer) { return layer.id == id; });
    return true;
}

std::optional<QRectF> CaptureComposition::unionRect() const
{
    return WindowComposite::unionOf(renderLayers());
}

QList<WindowComposite::Layer> CaptureComposition::renderLayers() const
{
    QList<WindowComposite::Layer> result;
    for (const Layer& layer : layers)
        result.append({layer.image, layer.frame});
    return result;
}

bool CaptureComposition::hasRemovableWindows() const
{
    return layers.size() >= 2 && !windowLayers().isEmpty();
}

QList<CaptureComposition::Layer> CaptureComposition::windowLayers() const
{
    QList<Layer> result;
    for (const Layer& layer : layers)
        if (layer.id)
            result.append(layer);
    return result;
}

}  // namespace NebrikShared
