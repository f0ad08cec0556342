#include "NebrikShared/Capture/Annotation/ClipboardImageReader.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace NebrikShared::ClipboardImageReader {

namespace {

std::optional<QImage> decoded(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The picture as stored: the editor gets what the owner put there.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

bool isImageType(const QString& type)
{
    return type.startsWith(QLatin1String("image/"));
}

}  // namespace

std::optional<QImage> image(const QList<Platform::PasteboardRepresentation>& representations, qint64 maxBytes)
{
    QList<const Platform::PasteboardRepresentation*> ordered;
    for (const QString& preferred : {QStringLiteral("image/png"), QStringLiteral("image/tiff")})
        for (const auto& representation : representations)
            if (representation.mimeType == preferred)
                ordered.append(&representation);
    for (const auto& representation : representations)
        if (isImageType(representation.mimeType) && !ordered.contains(&representation))
            ordered.append(&representation);
    for (const auto* representation : ordered) {
        if (representation->data.isEmpty() || representation->data.size() > maxBytes)
            continue;
        if (auto picture = decoded(representation->data))
            return picture;
    }
    return std::nullopt;
}

void currentImage(Platform::Pasteboard& pasteboard, qint64 maxBytes, QObject* context,
                  std::function<void(std::optional<QImage>)> done)
{
    Platform::PasteboardReadLimits limits;
    limits.otherBytes = maxBytes;
    limits.totalBytes = maxBytes + limits.textBytes;
    const QPointer<QObject> guard(context);
    pasteboard.readRepresentations(limits, context,
                                   [guard, maxBytes,
                                    done = std::move(done)](QList<Platform::PasteboardRepresentation> representations) {
                                       QThreadPool::globalInstance()->start(
                                           [guard, maxBytes, done, representations = std::move(representations)] {
                                               std::optional<QImage> picture = image(representations, maxBytes);
                                               Platform::MainThread::post([guard, done, picture = std::move(picture)] {
                                                   if (guard)
                                                       done(picture);
                                               });
                                           });
                                   });
}

}  // namespace NebrikShared::ClipboardImageReader
