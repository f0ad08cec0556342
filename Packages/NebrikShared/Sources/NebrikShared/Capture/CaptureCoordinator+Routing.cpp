// Results and pinning: an editor result copied, saved or pinned (a fresh
// screenshot's copy and save with the optional drop shadow, made on the pool),
// the undecorated memory, the editor opened on a picture, and stickers of
// host payloads, annotated pictures, recordings and cards.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Capture/Annotation/ClipboardImageReader.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedContentSaver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/ImageDownsampler.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Media/VideoFrames.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace NebrikShared {

namespace {

const QString pngType = QStringLiteral("public.png");

PinnedImagePayload annotatedPayload(const QImage& image, const QByteArray& png)
{
    PinnedImagePayload payload;
    payload.image = image;
    payload.data = png;
    payload.pasteboardType = pngType;
    payload.title = L(QStringLiteral("menu.screenshot"));
    payload.source = PinnedImagePayload::ImageData{};
    return payload;
}

// "{{x, y}, {w, h}}", as rectangles are written in the diagnostics.
QString rectText(const QRectF& r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()), QString::number(r.height()));
}

// The bytes of a regular file of at most maxBytes; none otherwise.
std::optional<QByteArray> readBounded(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

}  // namespace

double CaptureCoordinator::shadowScale(std::optional<QRectF> captureRect) const
{
    const QList<Platform::ScreenInfo> screens =
        m_services.screens ? m_services.screens->screens() : QList<Platform::ScreenInfo>{};
    return ScreenshotDropShadow::backingScale(captureRect, screens);
}

void CaptureCoordinator::applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame,
                                               bool freshCapture, std::optional<double> captureScale)
{
    const auto* finished = std::get_if<AnnotationFinished>(&result);
    if (!finished)
        return;
    route(finished->png, finished->image, finished->action, pinFrame, freshCapture, captureScale, {});
}

void CaptureCoordinator::route(const QByteArray& png, const QImage& image, AnnotationAction action,
                               std::optional<QRectF> pinFrame, bool freshCapture, std::optional<double> captureScale,
                               std::function<void()> afterSink)
{
    const bool shadow = m_services.defaults && m_services.defaults->boolValue(QStringLiteral("screenshotDropShadow"));
    // A pinned screenshot gets its shadow from its sticker window.
    if (shadow && freshCapture && action != AnnotationAction::pin) {
        startDropShadow(png, image, action, pinFrame, captureScale ? *captureScale : shadowScale(pinFrame),
                        std::move(afterSink));
        return;
    }
    deliver(png, action, pinFrame, afterSink);
}

void CaptureCoordinator::deliver(const QByteArray& png, AnnotationAction action, std::optional<QRectF> pinFrame,
                                 const std::function<void()>& afterSink)
{
    m_sink.deliver(png, action == AnnotationAction::copy);
    if (afterSink)
        afterSink();
    switch (action) {
    case AnnotationAction::copy: break;
    case AnnotationAction::save: saveWithPanel(png); break;
    case AnnotationAction::pin: pinAnnotatedImage(png, pinFrame); break;
    }
}

void CaptureCoordinator::startDropShadow(const QByteArray& png, const QImage& image, AnnotationAction action,
                                         std::optional<QRectF> pinFrame, double scale, std::function<void()> afterSink)
{
    const QPointer<CaptureCoordinator> self(this);
    NebrikAnnotation::PixelBufferPool* const pixels = m_services.pixels;
    QThreadPool::globalInstance()->start([self, png, image, action, pinFrame, scale, pixels,
                                          afterSink = std::move(afterSink)] {
        QElapsedTimer timer;
        timer.start();
        std::optional<QByteArray> decorated;
        if (pixels) {
            decorated = ScreenshotDropShadow::decorate(png, image, scale, *pixels);
        } else {
            NebrikAnnotation::PixelBufferPool own;
            decorated = ScreenshotDropShadow::decorate(png, image, scale, own);
        }
        const qint64 milliseconds = timer.elapsed();
        Platform::MainThread::post([self, png, action, pinFrame, scale, afterSink, decorated = std::move(decorated),
                                    milliseconds] {
            if (!self)
                return;
            if (self->m_services.log)
                self->m_services.log(QStringLiteral("dropShadow %1 in=%2B out=%3B scale=%4 %5ms")
                                         .arg(decorated ? QStringLiteral("ok") : QStringLiteral("failed → undecorated"))
                                         .arg(png.size())
                                         .arg(decorated ? decorated->size() : 0)
                                         .arg(QString::number(scale))
                                         .arg(milliseconds));
            if (decorated)
                self->rememberUndecorated(png, scale, *decorated);
            self->deliver(decorated ? *decorated : png, action, pinFrame, afterSink);
        });
    });
}

void CaptureCoordinator::saveWithPanel(const QByteArray& png)
{
    if (!m_services.savePanel)
        return;
    PinnedContentSaver::savePNG(png, *m_services.savePanel, m_services.clock->now());
}

void CaptureCoordinator::rememberUndecorated(const QByteArray& png, double scale, const QByteArray& decorated)
{
    m_undecorated.append({decorated, png, scale});
    while (m_undecorated.size() > undecoratedMemorySize)
        m_undecorated.removeFirst();
}

std::optional<CaptureCoordinator::Undecorated> CaptureCoordinator::undecoratedCapture(const QByteArray& decorated) const
{
    for (auto it = m_undecorated.crbegin(); it != m_undecorated.crend(); ++it)
        if (it->decorated == decorated)
            return Undecorated{it->png, it->scale};
    return std::nullopt;
}

void CaptureCoordinator::annotate(const QImage& image, double scale, bool translating, bool freshCapture)
{
    const std::optional<QByteArray> png = NebrikAnnotation::PngEncoder::encode(image);
    QImage decoded;
    if (!png || !decoded.loadFromData(*png, "PNG")) {
        beep();
        return;
    }
    const QWindow* near = m_host ? m_host->pinAnchorWindow() : nullptr;
    const QPointer<CaptureCoordinator> self(this);
    m_pinnedImages->annotate(annotatedPayload(decoded, *png), near, translating,
                             [self, freshCapture, scale](const AnnotationResult& result) {
                                 if (self)
                                     self->applyAnnotationResult(result, std::nullopt, freshCapture, scale);
                             });
}

void CaptureCoordinator::annotateClipboardImage()
{
    if (!m_services.pasteboard)
        return;
    const QPointer<CaptureCoordinator> self(this);
    ClipboardImageReader::currentImage(*m_services.pasteboard, PinnedImagePayloadResolver::maxImageFileBytes, this,
                                       [self](const ClipboardImageReader::Read& read) {
                                           if (!self)
                                               return;
                                           if (!read.image) {
                                               // A picture that is there but cannot be edited is named; no picture is
                                               // only a beep.
                                               if (read.missing != ClipboardImageReader::Missing::none)
                                                   self->toast(read.missing == ClipboardImageReader::Missing::tooLarge
                                                                   ? "annotation.clipboard.tooLarge"
                                                                   : "annotation.clipboard.unreadable",
                                                               2.4);
                                               self->beep();
                                               return;
                                           }
                                           self->annotate(*read.image, 1.0, false, false);
                                       });
}

void CaptureCoordinator::deliverScrollCapture(const std::optional<QImage>& image, double scale, bool canceled,
                                              bool mayBeMissing)
{
    if (canceled)
        return;
    const auto toast = [this](const char* key) {
        if (m_services.toast)
            m_services.toast(L(QString::fromLatin1(key)), 1.6);
    };
    if (!image || image->isNull()) {
        toast("scroll.toast.empty");
        return;
    }
    const QPointer<CaptureCoordinator> self(this);
    QThreadPool::globalInstance()->start([self, image = *image, scale, mayBeMissing] {
        std::optional<QByteArray> png = NebrikAnnotation::PngEncoder::encode(image);
        Platform::MainThread::post([self, image, scale, mayBeMissing, png = std::move(png)] {
            if (!self)
                return;
            const auto toast = [self](const char* key) {
                if (self && self->m_services.toast)
                    self->m_services.toast(L(QString::fromLatin1(key)), 1.6);
            };
            if (!png) {
                toast("scroll.toast.empty");
                return;
            }
            if (mayBeMissing) {
                self->m_cardNotes.append({*png, L(QStringLiteral("scroll.card.mayBeMissing"))});
                while (self->m_cardNotes.size() > undecoratedMemorySize)
                    self->m_cardNotes.removeFirst();
            }
            // "Saved" only once the picture has reached the sink.
            self->route(*png, image, AnnotationAction::copy, std::nullopt, true, scale, [toast, mayBeMissing] {
                toast(mayBeMissing ? "scroll.toast.savedMayBeMissing" : "scroll.toast.saved");
            });
        });
    });
}

void CaptureCoordinator::pinPayload(const PinnedContentPayload& payload, std::optional<QRectF> frame)
{
    PinnedImageManager::PinOptions options;
    options.allowsInitialKey = true;
    options.preferredFrame = frame;
    m_pinnedImages->pin(payload, options);
}

void CaptureCoordinator::pin(const QList<PinnedContentPayload>& payloads, bool notifyHost)
{
    if (payloads.isEmpty())
        return;
    const QWindow* anchor = m_host ? m_host->pinAnchorWindow() : nullptr;
    const bool anchorVisible = anchor && anchor->isVisible();
    for (qsizetype i = 0; i < payloads.size(); ++i) {
        PinnedImageManager::PinOptions options;
        options.near = anchor;
        options.allowsInitialKey = i == payloads.size() - 1 && !anchorVisible;
        options.cascadeOffset = double(i) * PinnedImageManager::cascadeStep;
        m_pinnedImages->pin(payloads[i], options);
    }
    if (notifyHost && m_host)
        m_host->captureDidPin(anchorVisible);
}

void CaptureCoordinator::pinAnnotatedImage(const QByteArray& png, std::optional<QRectF> frame)
{
    QImage image;
    if (!image.loadFromData(png, "PNG"))
        return;
    pinPayload(annotatedPayload(image, png), frame);
}

void CaptureCoordinator::pinRecordedCapture(const QString& path, const QRectF& frame)
{
    const QString name = QFileInfo(path).fileName();
    const auto log = [this](const QString& line) {
        if (m_services.log)
            m_services.log(QStringLiteral("gifPin pinRecordedCapture: ") + line);
    };
    log(name + QStringLiteral(" frame=") + rectText(frame));
    PinnedImagePayload payload;
    payload.title = name;
    payload.source = PinnedImagePayload::ImageFile{path};
    payload.displayPointSize = frame.size();
    if (QFileInfo(path).suffix().toLower() == QLatin1String("gif")) {
        // Read no more than a sticker's image may be, and keep a bitmap of
        // at most the sticker budget: the animation plays from the bytes.
        const std::optional<QByteArray> bytes = readBounded(path, PinnedImagePayloadResolver::maxImageFileBytes);
        const std::optional<QImage> still =
            bytes ? ImageDownsampler::downsample(*bytes, PinnedImagePayloadResolver::videoFrameMaxPixel) : std::nullopt;
        if (!still) {
            log(QStringLiteral("gif decode FAILED"));
            beep();
            return;
        }
        payload.image = *still;
        payload.data = *bytes;
        payload.pasteboardType = NebrikCore::UTI::gif;
    } else {
        const QImage frameImage =
            Platform::VideoFrames::firstFrame(path, PinnedImagePayloadResolver::videoFrameMaxPixel);
        const std::optional<QByteArray> png = NebrikAnnotation::PngEncoder::encode(frameImage);
        if (!png)
            return;
        payload.image = frameImage;
        payload.data = *png;
        payload.pasteboardType = pngType;
        payload.videoPath = path;
    }
    pinPayload(payload, frame);
}

void CaptureCoordinator::pinFromCard(const QImage& image, const std::optional<QByteArray>& png,
                                     const std::optional<QString>& filePath, bool isVideo, std::optional<QRectF> frame)
{
    PinnedImagePayload payload;
    payload.image = image;
    if (png)
        payload.data = *png;
    else if (auto encoded = NebrikAnnotation::PngEncoder::encode(image))
        payload.data = *encoded;
    payload.pasteboardType = pngType;
    payload.title = filePath ? QFileInfo(*filePath).fileName() : L(QStringLiteral("menu.screenshot"));
    if (filePath)
        payload.source = PinnedImagePayload::ImageFile{*filePath};
    if (isVideo && filePath)
        payload.videoPath = *filePath;
    if (frame)
        payload.displayPointSize = frame->size();
    pinPayload(payload, frame);
}

}  // namespace NebrikShared
