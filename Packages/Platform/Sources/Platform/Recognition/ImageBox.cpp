#include "Platform/Recognition/ImageBox.h"

namespace Platform::ImageBox {

QRectF normalized(const QRectF& pixelBox, const QSizeF& imageSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return QRectF();
    const QRectF box = pixelBox.normalized();
    const double width = imageSize.width();
    const double height = imageSize.height();
    return QRectF(box.x() / width, 1.0 - box.bottom() / height, box.width() / width, box.height() / height);
}

QRectF toTopLeft(const QRectF& normalizedBox, const QSizeF& areaSize)
{
    const QRectF box = normalizedBox.normalized();
    const double width = areaSize.width();
    const double height = areaSize.height();
    return QRectF(box.x() * width, (1.0 - box.bottom()) * height, box.width() * width, box.height() * height);
}

QPointF normalizedPoint(const QPointF& topLeftPoint, const QSizeF& areaSize)
{
    if (areaSize.width() <= 0 || areaSize.height() <= 0)
        return QPointF();
    return QPointF(topLeftPoint.x() / areaSize.width(), 1.0 - topLeftPoint.y() / areaSize.height());
}

}  // namespace Platform::ImageBox
