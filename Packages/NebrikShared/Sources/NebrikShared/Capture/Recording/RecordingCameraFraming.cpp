#include "NebrikShared/Capture/Recording/RecordingCameraFraming.h"

#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::RecordingCameraFraming {

namespace {

double clampedZoom(double zoom)
{
    return std::isfinite(zoom) ? std::clamp(zoom, 1.0, RecordingCameraOptions::maximumZoom) : 1.0;
}

double clampedPan(double pan)
{
    return std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
}

}  // namespace

QRectF cropRect(QSizeF source, double targetAspect, double zoom, QPointF pan)
{
    if (!(source.width() > 0) || !(source.height() > 0) || !(targetAspect > 0) || !std::isfinite(targetAspect))
        return {};
    const double z = clampedZoom(zoom);
    QSizeF uncropped = source.width() * targetAspect <= source.height()
                           ? QSizeF(source.width(), source.width() * targetAspect)
                           : QSizeF(source.height() / targetAspect, source.height());
    const QSizeF crop(uncropped.width() / z, uncropped.height() / z);
    const double cx = source.width() / 2 + clampedPan(pan.x()) * (source.width() - crop.width()) / 2;
    const double cy = source.height() / 2 + clampedPan(pan.y()) * (source.height() - crop.height()) / 2;
    return {QPointF(cx - crop.width() / 2, cy - crop.height() / 2), crop};
}

QSizeF freedom(QSizeF source, double targetAspect, double zoom)
{
    const QRectF crop = cropRect(source, targetAspect, zoom, {});
    return {std::max(0.0, (source.width() - crop.width()) / 2), std::max(0.0, (source.height() - crop.height()) / 2)};
}

QSizeF targetPixelSize(QSizeF content, double fallbackSide, double aspect, double scale)
{
    const double s = std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
    const QSizeF size =
        content.width() >= 1 && content.height() >= 1 ? content : QSizeF(fallbackSide, fallbackSide * aspect);
    const auto pixels = [s](double points) {
        const double value = std::round(points * s);
        return std::isfinite(value) ? std::clamp(value, 2.0, 32767.0) : 2.0;
    };
    return {pixels(size.width()), pixels(size.height())};
}

QPointF pannedBy(QSizeF movement, QPointF pan, QSizeF source, double targetAspect, double zoom, QSizeF bubble,
                 bool mirrored)
{
    if (!(bubble.width() > 0) || !(bubble.height() > 0) || !(source.width() > 0) || !(source.height() > 0))
        return pan;
    const QRectF crop = cropRect(source, targetAspect, zoom, pan);
    const QSizeF free = freedom(source, targetAspect, zoom);
    double dx = free.width() > 0 ? -(movement.width() * crop.width() / bubble.width()) / free.width() : 0;
    const double dy = free.height() > 0 ? -(movement.height() * crop.height() / bubble.height()) / free.height() : 0;
    if (mirrored)
        dx = -dx;
    const QPointF moved(pan.x() + dx, pan.y() + dy);
    return {clampedPan(moved.x()), clampedPan(moved.y())};
}

}  // namespace NebrikShared::RecordingCameraFraming
