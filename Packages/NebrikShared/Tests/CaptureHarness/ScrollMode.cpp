// The harness's scroll capture: a region picked in a session (or given as
// `rect`, root pixels, with an optional `window`) becomes one tall PNG.
#include "CaptureHarness.h"
#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "Platform/Geometry/ScreenList.h"

namespace CaptureHarness {

using namespace NebrikShared;

bool Harness::scroll(const QString& id, const QVariantMap& options, QString& error)
{
    const QVariant rectValue = options.value(QStringLiteral("rect"));
    QRect rect;
    bool rectOk = false;
    if (rectValue.isValid()) {
        if (const std::optional<QRect> given = rectOption(rectValue)) {
            rect = *given;
            rectOk = !rect.isEmpty();
        }
    }
    const QVariant windowValue = options.value(QStringLiteral("window"));
    const std::optional<uint32_t> window = windowValue.isValid() ? windowOption(windowValue) : std::nullopt;
    // The session's own tests want only what was picked, as a `region` result.
    const QVariant pickOnlyValue = options.value(QStringLiteral("pickOnly"));
    const bool pickOnly = pickOnlyValue.typeId() == QMetaType::Bool && pickOnlyValue.toBool();
    if (id.isEmpty()) {
        if (pickOnlyValue.isValid() && pickOnlyValue.typeId() != QMetaType::Bool)
            error = QStringLiteral("pickOnly must be a boolean");
        else if (pickOnly && rectValue.isValid())
            error = QStringLiteral("pickOnly takes no rect");
        else if (rectValue.isValid() && !rectOk)
            error = QStringLiteral("rect must be [x, y, w, h] with a positive size");
        else if (windowValue.isValid() && !window)
            error = QStringLiteral("window must be an unsigned window id");
        else if (windowValue.isValid() && !rectOk)
            error = QStringLiteral("window needs a rect");
        else if (rectValue.isValid() && ScrollCaptureController::shared().isActive())
            error = QStringLiteral("a scroll capture runs already");
        else if (!rectValue.isValid())
            sessionShown(error);
        return error.isEmpty();
    }
    // One capture at a time: a second start is refused, never left unanswered.
    if (rectValue.isValid() && ScrollCaptureController::shared().isActive()) {
        error = QStringLiteral("a scroll capture runs already");
        return false;
    }
    if (!rectValue.isValid() && sessionShown(error))
        return false;
    if (rectValue.isValid()) {
        startScrollCapture(id, globalRect(rect), window,
                           [this, id](std::optional<QImage> image, double scale, bool cancelled) {
                               if (cancelled || !image)
                                   return;
                               const QSize size = image->size();
                               const bool mayBeMissing = ScrollCaptureController::shared().doubts().any();
                               savePng(*image, QStringLiteral("scroll-%1.png").arg(id),
                                       [this, id, size, scale, mayBeMissing](const QString& path) {
                                           m_running.remove(id);
                                           if (path.isEmpty()) {
                                               errorResult(id, QStringLiteral("scroll"),
                                                           QStringLiteral("the picture could not be written"));
                                               return;
                                           }
                                           result(id, QStringLiteral("scroll"), QStringLiteral("file"),
                                                  {{QStringLiteral("path"), path},
                                                   {QStringLiteral("width"), size.width()},
                                                   {QStringLiteral("height"), size.height()},
                                                   {QStringLiteral("scale"), scale},
                                                   {QStringLiteral("mayBeMissing"), mayBeMissing}});
                                       });
                           });
        return true;
    }
    if (pickOnly) {
        beginSession(id, QStringLiteral("scroll"));
        RegionScreenshotController::shared().pickScrollRegion(
            [this, id](const QRectF& picked, std::optional<uint32_t> pickedWindow) {
                sessionResult(id, QStringLiteral("scroll"), QStringLiteral("region"),
                              {{QStringLiteral("rect"), rectJson(rootRect(picked))},
                               {QStringLiteral("window"), windowJson(pickedWindow)}});
            });
        return true;
    }
    // Picked in a session: through the capture coordinator, which copies and
    // saves the picture (CaptureHarness+Coordinator.cpp).
    scrollThroughCoordinator(id);
    return true;
}

bool Harness::watchScrollCapture(const QString& id)
{
    ScrollCaptureController& capture = ScrollCaptureController::shared();
    // A start during a capture is ignored: it gets no result.
    const bool running = capture.isActive();
    if (!running)
        capture.setIngestObserver([this, id](const ScrollStitcher::Result& r) {
            static const char* const kinds[] = {"appended", "first", "noChange", "lowConfidence"};
            static const char* const joins[] = {"matched", "ambiguous", "blind"};
            report(QStringLiteral("scrollFrame"), {{QStringLiteral("id"), id},
                                                   {QStringLiteral("kind"), QString::fromLatin1(kinds[int(r.kind)])},
                                                   {QStringLiteral("rows"), r.rows},
                                                   {QStringLiteral("total"), r.totalHeight},
                                                   {QStringLiteral("join"), QString::fromLatin1(joins[int(r.join)])}});
        });
    return running;
}

void Harness::scrollCaptureStarted(const QString& id, const QRectF& global, std::optional<uint32_t> window,
                                   bool wasRunning)
{
    ScrollCaptureController& capture = ScrollCaptureController::shared();
    if (!wasRunning && capture.isActive())
        report(QStringLiteral("shown"),
               {{QStringLiteral("id"), id},
                {QStringLiteral("what"), QStringLiteral("scroll")},
                {QStringLiteral("rect"), rectJson(rootRect(global))},
                {QStringLiteral("window"), window ? QJsonValue(hexWindow(*window)) : QJsonValue()},
                {QStringLiteral("auto"), capture.isAutoMode()},
                {QStringLiteral("autoAvailable"), capture.model().autoAvailable()}});
}

bool Harness::scrollCaptureEnded(const QString& id, const std::optional<QImage>& image, bool cancelled)
{
    // A cancelled capture and an empty one end here.
    const QString mode = QStringLiteral("scroll");
    if (cancelled || isCancelled(id)) {
        m_running.remove(id);
        if (!isCancelled(id))
            result(id, mode, QStringLiteral("cancelled"), {});
    } else if (!image) {
        m_running.remove(id);
        errorResult(id, mode, QStringLiteral("nothing was captured"));
    }
    return !cancelled && !isCancelled(id) && image;
}

void Harness::startScrollCapture(const QString& id, const QRectF& global, std::optional<uint32_t> window,
                                 ScrollFinish finish)
{
    const bool running = watchScrollCapture(id);
    // A picture goes to `finish`.
    ScrollCaptureController::shared().start(global, window,
                                            [this, id, finish = std::move(finish)](std::optional<QImage> image,
                                                                                   double scale, bool cancelled) {
                                                const bool kept = scrollCaptureEnded(id, image, cancelled);
                                                finish(std::move(image), scale,
                                                       !kept && (cancelled || isCancelled(id)));
                                            });
    scrollCaptureStarted(id, global, window, running);
}

}  // namespace CaptureHarness
