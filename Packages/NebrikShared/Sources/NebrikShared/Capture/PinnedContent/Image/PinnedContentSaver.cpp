#include "NebrikShared/Capture/PinnedContent/Image/PinnedContentSaver.h"

#include "NebrikShared/Capture/Annotation/AnnotationOutput.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Windows/SavePanel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>

namespace NebrikShared::PinnedContentSaver {

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

std::optional<QByteArray> encoded(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// The panel's texts, with what is proposed and allowed.
Platform::SavePanelRequest request(const QString& directory, const QString& proposedName, const QString& suffix,
                                   const QString& typeDescription)
{
    Platform::SavePanelRequest request;
    request.title = L(QStringLiteral("sticker.save.title"));
    request.directory = directory;
    request.proposedName = proposedName;
    if (!suffix.isEmpty()) {
        request.allowedSuffixes = {suffix};
        request.typeDescription = typeDescription;
    }
    request.acceptLabel = L(QStringLiteral("sticker.save.accept"));
    request.rejectLabel = L(QStringLiteral("sticker.save.cancel"));
    request.fileNameLabel = L(QStringLiteral("sticker.save.fileName"));
    request.fileTypeLabel = L(QStringLiteral("sticker.save.fileType"));
    return request;
}

void tellFailure(Platform::SavePanel& panel, const QString& path)
{
    panel.showError(L(QStringLiteral("sticker.save.failedTitle")),
                    L(QStringLiteral("sticker.save.failed"), Platform::StandardFolders::shownPath(path)));
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (!second.exists())
        return false;
    const QString canonicalFirst = first.canonicalFilePath();
    return !canonicalFirst.isEmpty() && canonicalFirst == second.canonicalFilePath();
}

}  // namespace

std::optional<QByteArray> pngData(const PinnedImagePayload& payload)
{
    // Only the first frame of an animation survives the re-encoding.
    if (payload.data.startsWith(pngSignature))
        return payload.data;
    if (auto fromData = encoded(QImage::fromData(payload.data)))
        return fromData;
    return encoded(payload.image);
}

void savePNG(const PinnedImagePayload& payload, Platform::SavePanel& panel, const QDateTime& now)
{
    const auto png = pngData(payload);
    if (!png) {
        panel.showError(L(QStringLiteral("sticker.save.failedTitle")), L(QStringLiteral("sticker.save.noImage")));
        return;
    }
    savePNG(*png, panel, now);
}

void savePNG(const QByteArray& png, Platform::SavePanel& panel, const QDateTime& now)
{
    const auto path = panel.run(request(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                        AnnotationFileSaver::defaultFileName(now), QStringLiteral("png"),
                                        L(QStringLiteral("sticker.save.pngType"))));
    if (path && !AnnotationFileSaver::write(png, *path))
        tellFailure(panel, *path);
}

VideoCopyResult copyVideo(const QString& source, const QString& destination)
{
    if (sameFile(source, destination) ||
        QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath())
        return VideoCopyResult::sameFile;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return VideoCopyResult::failed;
    const QFileInfo target(destination);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return VideoCopyResult::failed;
    char buffer[1 << 16];
    for (;;) {
        const qint64 count = input.read(buffer, sizeof buffer);
        if (count < 0)
            return VideoCopyResult::failed;
        if (count == 0)
            break;
        if (temporary.write(buffer, count) != count)
            return VideoCopyResult::failed;
    }
    if (!temporary.flush())
        return VideoCopyResult::failed;
    temporary.setPermissions(input.permissions());
    // The rename replaces the destination in one step; a folder of that name
    // stays (the rename fails).
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(destination).constData()) != 0)
        return VideoCopyResult::failed;
    temporary.setAutoRemove(false);
    return VideoCopyResult::copied;
}

void saveVideo(const QString& path, Platform::SavePanel& panel)
{
    const QFileInfo source(path);
    const auto destination = panel.run(request(source.absolutePath(), source.fileName(), source.suffix(),
                                               L(QStringLiteral("sticker.save.videoType"), source.suffix().toUpper())));
    if (destination && copyVideo(path, *destination) == VideoCopyResult::failed)
        tellFailure(panel, *destination);
}

}  // namespace NebrikShared::PinnedContentSaver
