#include "NebrikShared/Capture/Annotation/ClipboardImageReader.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace NebrikShared::ClipboardImageReader {

namespace {

Read decoded(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The picture as stored: the editor gets what the owner put there.
    reader.setAutoTransform(false);
    // More pixels than the reader may allocate never decode: too large, not broken.
    const QSize size = reader.size();
    if (size.isValid() &&
        qint64(size.width()) * size.height() * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024 &&
        QImageReader::allocationLimit() > 0)
        return {std::nullopt, Missing::tooLarge};
    QImage image = reader.read();
    if (image.isNull())
        return {std::nullopt, Missing::unreadable};
    return {std::move(image), Missing::none};
}

bool isImageType(const QString& type)
{
    return type.startsWith(QLatin1String("image/"));
}

}  // namespace

Read read(const QList<Platform::PasteboardRepresentation>& representations, qint64 maxBytes)
{
    QList<const Platform::PasteboardRepresentation*> ordered;
    for (const QString& preferred : {QStringLiteral("image/png"), QStringLiteral("image/tiff")})
        for (const auto& representation : representations)
            if (representation.mimeType == preferred)
                ordered.append(&representation);
    for (const auto& representation : representations)
        if (isImageType(representation.mimeType) && !ordered.contains(&representation))
            ordered.append(&representation);
    Missing missing = Missing::none;
    const auto passedOver = [&missing](Missing why) {
        if (missing == Missing::none)
            missing = why;
    };
    for (const auto* representation : ordered) {
        if (representation->data.isEmpty()) {
            passedOver(Missing::unreadable);
            continue;
        }
        if (representation->data.size() > maxBytes) {
            passedOver(Missing::tooLarge);
            continue;
        }
        Read picture = decoded(representation->data);
        if (picture.image)
            return picture;
        passedOver(picture.missing);
    }
    return {std::nullopt, missing};
}

std::optional<QImage> image(const QList<Platform::PasteboardRepresentation>& representations, qint64 maxBytes)
{
    return read(representations, maxBytes).image;
}

void currentImage(Platform::Pasteboard& pasteboard, qint64 maxBytes, QObject* context, std::function<void(Read)> done)
{
    Platform::PasteboardReadLimits limits;
    limits.otherBytes = maxBytes;
    limits.totalBytes = maxBytes + limits.textBytes;
    const QPointer<QObject> guard(context);
    const QPointer<Platform::Pasteboard> board(&pasteboard);
    pasteboard.readRepresentations(
        limits, context,
        [guard, board, maxBytes, done = std::move(done)](QList<Platform::PasteboardRepresentation> representations) {
            QStringList read;
            for (const Platform::PasteboardRepresentation& representation : representations)
                read.append(representation.mimeType);
            QThreadPool::globalInstance()->start(
                [guard, board, maxBytes, done, read, representations = std::move(representations)] {
                    Read picture = ClipboardImageReader::read(representations, maxBytes);
                    Platform::MainThread::post([guard, board, done, read, picture = std::move(picture)]() mutable {
                        if (!guard)
                            return;
                        // An image on offer that the limits left out was too large.
                        if (!picture.image && picture.missing == Missing::none && board)
                            for (const QString& type : board->offeredTypes())
                                if (isImageType(type) && !read.contains(type))
                                    picture.missing = Missing::tooLarge;
                        done(std::move(picture));
                    });
                });
        });
}

}  // namespace NebrikShared::ClipboardImageReader
