#include "NebrikShared/Capture/CaptureDragSupport.h"

#include <QBuffer>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <algorithm>

namespace NebrikShared::CaptureDragSupport {

namespace {
constexpr double fanStep = 6;
}

QImage cardDragImage(const QImage& thumbnail, const QSizeF& size, double cornerRadius, double devicePixelRatio)
{
    const QSize pixels = (size * devicePixelRatio).toSize();
    QImage result(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    result.setDevicePixelRatio(devicePixelRatio);
    if (thumbnail.isNull() || thumbnail.width() <= 0 || thumbnail.height() <= 0)
        return result;
    const QSizeF source = thumbnail.deviceIndependentSize();
    const double scale = std::max(size.width() / source.width(), size.height() / source.height());
    const QSizeF drawn = source * scale;
    const QRectF target(QPointF((size.width() - drawn.width()) * 0.5, (size.height() - drawn.height()) * 0.5), drawn);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    painter.drawImage(target, thumbnail);
    return result;
}

QList<QRectF> draggingFrames(int count, const QRectF& frame)
{
    QList<QRectF> frames;
    for (int i = 0; i < count; ++i)
        frames.append(frame.translated(fanStep * i, -fanStep * i));
    return frames;
}

QImage fannedImage(const QImage& image, int count)
{
    if (count <= 1 || image.isNull())
        return image;
    const double ratio = image.devicePixelRatio();
    const int step = int(fanStep * ratio);
    QImage result(image.size() + QSize(step * (count - 1), step * (count - 1)), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The first file's frame on top, the others behind it.
    for (int i = count - 1; i >= 0; --i)
        painter.drawImage(QPoint(step * i, step * i), image);
    painter.end();
    result.setDevicePixelRatio(ratio);
    return result;
}

QMimeData* mimeData(const QStringList& paths, const QImage& image)
{
    if (paths.isEmpty() && image.isNull())
        return nullptr;
    auto* data = new QMimeData;
    if (!paths.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    data->setData(QStringLiteral("image/png"), png);
    return data;
}

}  // namespace NebrikShared::CaptureDragSupport
