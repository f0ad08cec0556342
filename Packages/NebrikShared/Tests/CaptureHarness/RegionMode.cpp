// The harness's annotate session: a region is annotated in place, and its
// finish is carried out as the family's capture coordinator does it: copy puts
// the PNG on the clipboard, save writes a file, pin makes a sticker at the
// region; a fresh copy or save gets the drop shadow when it is switched on.
#include "CaptureHarness.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QSaveFile>
#include <QWindow>

namespace CaptureHarness {

using namespace NebrikShared;

namespace {

QSize pngSize(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    return QImageReader(&buffer, "png").size();
}

// Global points (y up) as root pixels.
QRect rootPixels(const QRectF& global)
{
    const QList<Platform::ScreenInfo> screens = Platform::ScreenList::system().screens();
    const double primaryHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return QRectF(global.x(), primaryHeight - global.bottom(), global.width(), global.height()).toRect();
}

}  // namespace

bool Harness::region(const QString& id, const QVariantMap&, QString&)
{
    if (id.isEmpty())
        return true;
    beginSession(id, QStringLiteral("region"));
    RegionScreenshotController::shared().capture(
        [this, id](const AnnotationResult& result, std::optional<QRectF> rect) {
            deliverAnnotation(id, QStringLiteral("region"), result, rect);
        });
    return true;
}

void Harness::deliverAnnotation(const QString& id, const QString& mode, const AnnotationResult& result,
                                std::optional<QRectF> rect)
{
    const auto* finished = std::get_if<AnnotationFinished>(&result);
    if (!finished) {
        sessionResult(id, mode, QStringLiteral("cancelled"), {});
        return;
    }
    claimSession(id);
    QByteArray png = finished->png;
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    if (ScreenshotDropShadow::applies(finished->action, ScreenshotDropShadow::isEnabled(defaults), true)) {
        const double scale = ScreenshotDropShadow::backingScale(rect, Platform::ScreenList::system().screens());
        if (const std::optional<QByteArray> shadowed = ScreenshotDropShadow::decorate(png, scale))
            png = *shadowed;
    }
    const QSize size = pngSize(png);
    switch (finished->action) {
    case AnnotationAction::copy:
        OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, png, QStringLiteral("public.png"),
                             Platform::Pasteboard::general());
        sessionResult(id, mode, QStringLiteral("clipboard"),
                      {{QStringLiteral("types"), QJsonArray{QStringLiteral("image/png")}},
                       {QStringLiteral("width"), size.width()},
                       {QStringLiteral("height"), size.height()}});
        return;
    case AnnotationAction::save: {
        const QString path = m_saveFolder + QStringLiteral("/region-%1.png").arg(id);
        QSaveFile file(path);
        if (!(file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit())) {
            m_running.remove(id);
            errorResult(id, mode, QStringLiteral("the picture could not be written"));
            return;
        }
        sessionResult(id, mode, QStringLiteral("file"),
                      {{QStringLiteral("path"), path},
                       {QStringLiteral("width"), size.width()},
                       {QStringLiteral("height"), size.height()}});
        return;
    }
    case AnnotationAction::pin: {
        if (!m_stickers)
            m_stickers = std::make_unique<PinnedImageManager>(
                PinnedStickerEnvironment::standard(defaults, Platform::Scheduler::shared()));
        PinnedImagePayload payload;
        payload.image = QImage::fromData(png, "png");
        payload.data = png;
        payload.pasteboardType = QStringLiteral("public.png");
        PinnedImageManager::PinOptions options;
        options.allowsInitialKey = true;
        if (rect) {
            payload.displayPointSize = rect->size();
            options.topLeft = QPointF(rect->left(), rect->bottom());
        }
        const QUuid sticker = m_stickers->pin(PinnedContentPayload(payload), options);
        PinnedImageWindowController* controller = m_stickers->controller(sticker);
        const QWindow* window =
            controller && controller->window() ? controller->window()->nativeWindow() : nullptr;
        QJsonObject fields{{QStringLiteral("window"), window ? hexWindow(uint32_t(window->winId())) : QString()}};
        if (rect)
            fields.insert(QStringLiteral("frame"), rectJson(rootPixels(*rect)));
        sessionResult(id, mode, QStringLiteral("pinned"), fields);
        return;
    }
    }
}

}  // namespace CaptureHarness
