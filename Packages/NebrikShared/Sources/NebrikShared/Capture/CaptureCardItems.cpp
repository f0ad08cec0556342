#include "NebrikShared/Capture/CaptureCardItems.h"

#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureOutputSink.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Media/VideoFrames.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace NebrikShared::CaptureCardItems {

namespace {

using Kind = CaptureCardItem::Kind;

void toast(const CaptureCoordinatorServices& services, const char* key)
{
    if (services.toast)
        services.toast(L(QString::fromLatin1(key)), 1.6);
}

std::optional<QImage> decodedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > PinnedImagePayloadResolver::maxImageFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(file.readAll()))
        return std::nullopt;
    return image;
}

// Show, delete and open, which need only the file and the services.
void addFileActions(CaptureCardItem& entry, const CaptureCoordinatorServices& services,
                    const std::function<void()>& dismiss)
{
    if (!entry.filePath)
        return;
    const QString path = *entry.filePath;
    entry.onReveal = [services, path] {
        if (services.revealFile)
            services.revealFile(path);
    };
    entry.onDelete = [services, path, dismiss] {
        if (!services.trash)
            return;
        services.trash(path, [services, dismiss](bool moved) {
            if (!moved)
                return;
            dismiss();
            toast(services, "card.toast.deleted");
        });
    };
    entry.onOpen = [services, path] {
        if (services.openFile && canOpenCapturedFile(path))
            services.openFile(path);
    };
}

CaptureCardItem audioEntry(const CaptureCoordinatorServices& services, const QString& path,
                           const std::function<void()>& dismiss)
{
    CaptureCardItem entry;
    entry.kind = Kind::audio;
    entry.filePath = path;
    entry.title = QFileInfo(path).fileName();
    if (services.audio)
        if (const auto last = services.audio->lastFinished(); last && last->path == path) {
            entry.waveform = last->waveform;
            entry.duration = last->duration;
        }
    entry.onCopy = [services, path] {
        if (services.pasteboard)
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::alreadyRecorded,
                                 QList<QUrl>{QUrl::fromLocalFile(path)}, *services.pasteboard);
        toast(services, "card.toast.copied");
    };
    addFileActions(entry, services, dismiss);
    return entry;
}

}  // namespace

bool isWorthRecognizing(const QImage& image)
{
    const qint64 pixels = qint64(image.width()) * image.height();
    return pixels >= 1 && pixels <= ocrPixelCeiling;
}

std::optional<CaptureCardItem> makeItem(CaptureCoordinator& coordinator, const CaptureDelivery& delivery,
                                        std::function<void()> dismiss)
{
    const CaptureCoordinatorServices& services = coordinator.services();
    CaptureCardItem entry;
    const std::optional<QByteArray> png = delivery.imageData();
    if (png) {
        if (!entry.image.loadFromData(*png, "PNG"))
            return std::nullopt;
    } else {
        const QString path = std::get<CaptureDelivery::Media>(delivery.content).path;
        const QString extension = QFileInfo(path).suffix();
        if (NebrikCore::UTI::isAudioFileExtension(extension))
            return audioEntry(services, path, dismiss);
        if (NebrikCore::UTI::isVideoFileExtension(extension)) {
            entry.kind = Kind::video;
            // A movie whose first frame cannot be read still gets its card, as
            // a file: its name and the file's actions, no picture to pin.
            entry.image = Platform::VideoFrames::firstFrame(path, videoFrameMaxPixel);
        } else if (auto picture = decodedFile(path)) {
            entry.image = *picture;
        } else {
            return std::nullopt;
        }
    }
    entry.filePath = delivery.filePath;
    entry.title = delivery.filePath
                      ? QFileInfo(*delivery.filePath).fileName()
                      : L(QString::fromLatin1(entry.kind == Kind::video ? "menu.record" : "menu.screenshot"));

    const QPointer<CaptureCoordinator> self(&coordinator);
    const std::optional<QString> filePath = entry.filePath;
    const std::optional<QRectF> sourceRect = delivery.sourceRect;
    const QImage picture = entry.image;
    const bool isVideo = entry.kind == Kind::video;
    entry.onCopy = [self, png, filePath] {
        if (!self)
            return;
        const CaptureCoordinatorServices& services = self->services();
        if (png && services.pasteboard)
            CaptureOutputSink::writePNGToPasteboard(*png, *services.pasteboard);
        else if (filePath && services.pasteboard)
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::alreadyRecorded,
                                 QList<QUrl>{QUrl::fromLocalFile(*filePath)}, *services.pasteboard);
        toast(services, "card.toast.copied");
    };
    if (!isVideo)
        entry.onEdit = [self, png, picture, dismiss] {
            if (!self)
                return;
            if (png)
                if (const auto clean = self->undecoratedCapture(*png)) {
                    QImage image;
                    if (image.loadFromData(clean->png, "PNG")) {
                        dismiss();
                        self->annotate(image, clean->scale, false, true);
                        return;
                    }
                }
            if (picture.isNull())
                return;
            dismiss();
            self->annotate(picture, 1.0, false, false);
        };
    if (!picture.isNull())
        entry.onPin = [self, png, filePath, picture, isVideo, sourceRect, dismiss] {
            if (!self)
                return;
            dismiss();
            if (png)
                if (const auto clean = self->undecoratedCapture(*png)) {
                    QImage image;
                    if (image.loadFromData(clean->png, "PNG")) {
                        self->pinFromCard(image, clean->png, std::nullopt, false, sourceRect);
                        return;
                    }
                }
            self->pinFromCard(picture, png, filePath, isVideo, sourceRect);
        };
    addFileActions(entry, services, dismiss);
    return entry;
}

std::optional<CaptureCardItem> addingRecognizedText(CaptureCoordinator& coordinator, const CaptureCardItem& entry,
                                                    const QString& text, std::function<void()> dismiss)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const CaptureCoordinatorServices services = coordinator.services();
    const CaptureCardItem::Action copyText = [services, trimmed] {
        if (services.pasteboard)
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, trimmed, *services.pasteboard);
        toast(services, "card.toast.textCopied");
    };
    CaptureCardItem::Action translate;
    const bool available = services.translationAvailable && services.translationAvailable();
    if (available && entry.onEdit) {
        const QPointer<CaptureCoordinator> self(&coordinator);
        const QImage picture = entry.image;
        translate = [self, picture, dismiss] {
            if (!self || picture.isNull())
                return;
            dismiss();
            self->annotate(picture, 1.0, true, false);
        };
    }
    return entry.addingCopyText(copyText, translate);
}

}  // namespace NebrikShared::CaptureCardItems
