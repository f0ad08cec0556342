#include "NebrikAnnotation/AnnotationImageDecodeCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutexLocker>
#include <QSize>

namespace NebrikAnnotation {

DecodedImageStore::DecodedImageStore(int maximumCount, qint64 maximumBytes)
    : m_maximumCount(maximumCount), m_maximumBytes(maximumBytes)
{}

std::optional<QImage> DecodedImageStore::image(const AnnotationImage& picture)
{
    {
        const QMutexLocker locker(&m_lock);
        const auto it = m_images.constFind(picture.id);
        if (it != m_images.constEnd())
            return it.value();
    }
    std::optional<QImage> decoded = AnnotationImageDecodeCache::decode(picture.data);
    if (!decoded)
        return std::nullopt;
    store(picture.id, *decoded);
    return decoded;
}

void DecodedImageStore::store(const QUuid& id, const QImage& image)
{
    const qint64 bytes = image.sizeInBytes();
    const QMutexLocker locker(&m_lock);
    // Another thread may have stored the same picture meanwhile: it is replaced.
    if (const auto it = m_images.constFind(id); it != m_images.constEnd()) {
        m_bytes -= it.value().sizeInBytes();
        m_images.erase(it);
    }
    if (m_images.size() >= m_maximumCount || m_bytes + bytes > m_maximumBytes) {
        m_images.clear();
        m_bytes = 0;
    }
    m_images.insert(id, image);
    m_bytes += bytes;
}

qsizetype DecodedImageStore::count() const
{
    const QMutexLocker locker(&m_lock);
    return m_images.size();
}

qint64 DecodedImageStore::byteCount() const
{
    const QMutexLocker locker(&m_lock);
    return m_bytes;
}

bool DecodedImageStore::contains(const QUuid& id) const
{
    const QMutexLocker locker(&m_lock);
    return m_images.contains(id);
}

DecodedImageStore& AnnotationImageDecodeCache::shared()
{
    static DecodedImageStore store;
    return store;
}

std::optional<QImage> AnnotationImageDecodeCache::image(const AnnotationImage& image)
{
    return shared().image(image);
}

void AnnotationImageDecodeCache::remember(const QUuid& id, const QImage& image)
{
    shared().store(id, image);
}

std::optional<QImage> AnnotationImageDecodeCache::decode(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    QByteArray bytes = data;  // shared, not copied; the buffer only reads it
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    // Refused before any pixel is allocated when the header asks for more than
    // the decoder's limit; read() enforces the same limit where no size is known.
    const QSize size = reader.size();
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) << 20;
    if (size.isValid() && limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

}  // namespace NebrikAnnotation
