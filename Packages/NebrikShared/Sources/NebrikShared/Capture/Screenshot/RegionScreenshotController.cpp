#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"

#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/Screenshot/RegionWindowQueries.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QElapsedTimer>
#include <algorithm>

namespace NebrikShared {

namespace Queries = RegionWindowQueries;

namespace {

double msSince(double start, const Platform::Scheduler& clock)
{
    return (clock.uptime() - start) * 1000.0;
}

// The queries answer application windows; overlays know windows by their frames.
template <typename Value>
QHash<uint32_t, Value> byFrame(const QHash<uint32_t, Value>& byClient, const QList<Platform::X11WindowInfo>& list)
{
    QHash<uint32_t, Value> result;
    for (auto it = byClient.begin(); it != byClient.end(); ++it) {
        uint32_t frame = it.key();
        for (const Platform::X11WindowInfo& w : list)
            if (w.client == it.key()) {
                frame = w.frame;
                break;
            }
        result.insert(frame, it.value());
    }
    return result;
}

}  // namespace

RegionScreenshotController::RegionScreenshotController(DisplayCapturing& capturer, RegionSessionServices environment,
                                                       Platform::Scheduler& clock)
    : m_capturer(capturer), m_env(std::move(environment)), m_clock(clock)
{}

RegionScreenshotController::~RegionScreenshotController()
{
    *m_alive = false;
}

void RegionScreenshotController::log(const QString& line) const
{
    if (m_env.log)
        m_env.log(line);
}

void RegionScreenshotController::cancelSession()
{
    // A copy: the call dismisses the session, which clears the member.
    if (const ResultCallback finish = m_finishSession)
        finish(AnnotationCancelled{}, std::nullopt);
}

bool RegionScreenshotController::isCurrent(int generation) const
{
    return generation == m_generation && !m_sessionFinished;
}

QList<QRectF> RegionScreenshotController::displaysInRoot() const
{
    const QRectF primary = m_env.primaryRoot ? m_env.primaryRoot() : QRectF();
    QList<QRectF> displays;
    for (const Platform::ScreenInfo& screen : m_env.screens ? m_env.screens() : QList<Platform::ScreenInfo>{})
        displays << QRectF(screen.frame.x() + primary.x(), primary.bottom() - screen.frame.bottom(),
                           screen.frame.width(), screen.frame.height());
    return displays;
}

// ---- Entry points

void RegionScreenshotController::capture(ResultCallback onResult)
{
    begin(RegionSessionMode::annotate, Callbacks{std::move(onResult), {}, {}, {}, {}});
}

void RegionScreenshotController::captureText(std::function<void(const QString&)> onText)
{
    begin(RegionSessionMode::captureText,
          Callbacks{[](const AnnotationResult&, std::optional<QRectF>) {}, std::move(onText), {}, {}, {}});
}

void RegionScreenshotController::translateRegion(std::function<void(const QImage&, const QRectF&)> onImage)
{
    begin(RegionSessionMode::translate,
          Callbacks{[](const AnnotationResult&, std::optional<QRectF>) {}, {}, {}, {}, std::move(onImage)});
}

void RegionScreenshotController::pickScrollRegion(std::function<void(const QRectF&, std::optional<uint32_t>)> onPicked)
{
    begin(RegionSessionMode::scrollCapture,
          Callbacks{[](const AnnotationResult&, std::optional<QRectF>) {}, {}, {}, std::move(onPicked), {}});
}

void RegionScreenshotController::pickRecordingTarget(
    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)> onStart)
{
    const std::weak_ptr<bool> alive = m_alive;
    ResultCallback forward = [this, alive](const AnnotationResult& result, std::optional<QRectF> rect) {
        if (!alive.expired() && onAnnotationResult)
            onAnnotationResult(result, rect);
    };
    begin(RegionSessionMode::record, Callbacks{std::move(forward), {}, std::move(onStart), {}, {}});
}

void RegionScreenshotController::begin(RegionSessionMode mode, Callbacks callbacks)
{
    if (!m_windows.isEmpty() || m_starting)
        return;
    if (m_env.screenRecordingGranted && !m_env.screenRecordingGranted()) {
        if (m_env.presentPermissionGuidance)
            m_env.presentPermissionGuidance();
        callbacks.onResult(AnnotationCancelled{}, std::nullopt);
        sessionEnded();
        return;
    }
    const double listStart = m_clock.uptime();
    const QList<Platform::X11WindowInfo> list =
        m_env.windowList ? m_env.windowList() : QList<Platform::X11WindowInfo>{};
    if (const double ms = msSince(listStart, m_clock); ms > slowWindowListMs)
        log(QStringLiteral("window list fetch took %1ms").arg(ms, 0, 'f', 0));
    if (Queries::hasOpenMenu(list, m_env.ownPid)) {
        beginSynchronous(mode, callbacks, list);
        return;
    }

    // The early window grab: the window under the pointer and the frontmost one.
    const double t0 = m_clock.uptime();
    QList<uint32_t> early;
    const QRectF primary = m_env.primaryRoot ? m_env.primaryRoot() : QRectF();
    if (const auto under = Queries::windowUnderCursor(list, m_env.ownPid, m_env.pointer(), primary))
        early << *under;
    if (const auto front = Queries::frontmostWindowId(list, m_env.ownPid); front && !early.contains(*front))
        early << *front;

    // Freeze first, then map: our overlays would show in the grab.
    m_starting = true;
    const std::weak_ptr<bool> alive = m_alive;
    m_capturer.captureAllScreens([this, alive, mode, callbacks, list, t0, early](QList<CapturedDisplay> captured) {
        if (alive.expired())
            return;
        m_starting = false;
        landFreeze(mode, callbacks, list, captured, t0);
        if (m_windows.isEmpty() || m_sessionFinished)
            return;
        const int g = m_generation;
        // The early window grab, then the panels and the frontmost window with their trims.
        if (!early.isEmpty() && m_env.background && m_env.captureWindows) {
            auto capture = m_env.captureWindows;
            auto logLine = m_env.log;
            m_env.background([this, alive, g, early, capture, logLine, list]() -> std::function<void()> {
                QElapsedTimer timer;
                timer.start();
                const QHash<uint32_t, QImage> images = byFrame(capture(early), list);
                if (logLine)
                    logLine(QStringLiteral("early window grab: %1/%2 in %3ms")
                                .arg(images.size())
                                .arg(early.size())
                                .arg(timer.elapsed()));
                // A 32-bit window's transparent margin is cut here too, so that a
                // click on it delivers its body; opaque pictures cost nothing.
                const QHash<uint32_t, TrimmedWindowImage> trims = WindowImageTrimmer::trims(images);
                return [this, alive, g, images, trims] {
                    if (alive.expired() || !isCurrent(g) || images.isEmpty())
                        return;
                    for (RegionOverlay* overlay : m_overlaysByDisplay)
                        overlay->mergePreCaptured(images, trims, true);
                };
            });
        }
        QList<uint32_t> panels = Queries::elevatedPanelWindowIds(list, m_env.ownPid, displaysInRoot());
        const std::optional<uint32_t> front = Queries::frontmostWindowId(list, m_env.ownPid);
        if (m_env.background && m_env.captureWindows && (!panels.isEmpty() || front)) {
            auto capture = m_env.captureWindows;
            m_env.background([this, alive, g, panels, front, capture, list]() -> std::function<void()> {
                QElapsedTimer timer;
                timer.start();
                QList<uint32_t> ids = panels;
                if (front && !ids.contains(*front))
                    ids << *front;
                PreCaptured pre;
                pre.images = capture(ids);
                pre.grabMs = double(timer.nsecsElapsed()) / 1e6;
                timer.restart();
                QHash<uint32_t, QImage> panelImages;
                for (const uint32_t id : panels)
                    if (pre.images.contains(id))
                        panelImages.insert(id, pre.images.value(id));
                pre.trims = byFrame(WindowImageTrimmer::trims(panelImages), list);
                pre.trimMs = double(timer.nsecsElapsed()) / 1e6;
                pre.images = byFrame(pre.images, list);
                return [this, alive, g, pre] {
                    if (!alive.expired() && isCurrent(g))
                        applyPreCaptured(pre);
                };
            });
        }
        m_clock.after(keyFocusFallbackSeconds, [this, alive, g] {
            if (alive.expired() || !isCurrent(g) || m_windows.isEmpty())
                return;
            if (std::any_of(m_windows.begin(), m_windows.end(), [](RegionOverlay* o) { return o->isKey(); }))
                return;
            log(QStringLiteral("freeze still pending after 2s — granting key focus early"));
            grantKeyFocus();
        });
    });
}

void RegionScreenshotController::landFreeze(RegionSessionMode mode, const Callbacks& callbacks,
                                            const QList<Platform::X11WindowInfo>& list,
                                            const QList<CapturedDisplay>& captured, double t0)
{
    if (captured.isEmpty()) {
        log(QStringLiteral("early freeze missed deadline in %1ms").arg(msSince(t0, m_clock), 0, 'f', 0));
        if (m_env.beep)
            m_env.beep();
        callbacks.onResult(AnnotationCancelled{}, std::nullopt);
        if (m_env.toast)
            m_env.toast(L("screenshot.freeze.failed"), freezeFailedToastSeconds);
        sessionEnded();
        return;
    }
    log(QStringLiteral("early freeze won in %1ms").arg(msSince(t0, m_clock), 0, 'f', 0));
    QHash<int, CapturedDisplay> preFrozen;
    for (const CapturedDisplay& display : captured)
        preFrozen.insert(display.displayId, display);
    presentOverlays(mode, preFrozen, false, {}, {}, list, callbacks);
    log(QStringLiteral("overlays presented +%1ms").arg(msSince(t0, m_clock), 0, 'f', 0));
    const std::weak_ptr<bool> alive = m_alive;
    m_clock.after(0, [this, alive, t0] {
        if (!alive.expired())
            log(QStringLiteral("first main turn +%1ms").arg(msSince(t0, m_clock), 0, 'f', 0));
    });
    if (!attachCaptures(captured))
        return;
    grantKeyFocus();
}

void RegionScreenshotController::beginSynchronous(RegionSessionMode mode, const Callbacks& callbacks,
                                                  const QList<Platform::X11WindowInfo>& list)
{
    log(QStringLiteral("menu open → synchronous freeze path"));
    QList<uint32_t> trimmed = Queries::openMenuWindowIds(list, m_env.ownPid);
    for (const uint32_t id : Queries::elevatedPanelWindowIds(list, m_env.ownPid, displaysInRoot()))
        if (!trimmed.contains(id))
            trimmed << id;
    QList<uint32_t> ids = trimmed;
    if (const auto front = Queries::frontmostWindowId(list, m_env.ownPid); front && !ids.contains(*front))
        ids << *front;
    const QHash<uint32_t, QImage> images = m_env.captureWindows ? m_env.captureWindows(ids) : QHash<uint32_t, QImage>{};
    QHash<uint32_t, QImage> toTrim;
    for (const uint32_t id : trimmed)
        if (images.contains(id))
            toTrim.insert(id, images.value(id));
    const QHash<uint32_t, TrimmedWindowImage> trims = WindowImageTrimmer::trims(toTrim);
    const QList<CapturedDisplay> displays =
        m_env.captureAllSynchronously ? m_env.captureAllSynchronously() : QList<CapturedDisplay>{};
    if (displays.isEmpty()) {
        if (m_env.beep)
            m_env.beep();
        callbacks.onResult(AnnotationCancelled{}, std::nullopt);
        sessionEnded();
        return;
    }
    QHash<int, CapturedDisplay> preFrozen;
    for (const CapturedDisplay& display : displays)
        preFrozen.insert(display.displayId, display);
    presentOverlays(mode, preFrozen, true, byFrame(images, list), byFrame(trims, list), list, callbacks);
    if (!attachCaptures(displays))
        return;
    grantKeyFocus();
}

void RegionScreenshotController::captureFullScreen(ResultCallback onResult)
{
    if (m_env.screenRecordingGranted && !m_env.screenRecordingGranted()) {
        if (m_env.presentPermissionGuidance)
            m_env.presentPermissionGuidance();
        onResult(AnnotationCancelled{}, std::nullopt);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    auto deliver = [this, alive, onResult](std::optional<CapturedDisplay> display) {
        if (alive.expired())
            return;
        if (!display || display->image.isNull() || !m_env.background) {
            if (m_env.beep)
                m_env.beep();
            onResult(AnnotationCancelled{}, std::nullopt);
            return;
        }
        const QImage image = display->image;
        const QRectF frame = display->screen.frame;
        m_env.background([this, alive, image, frame, onResult]() -> std::function<void()> {
            const std::optional<QByteArray> png = NebrikAnnotation::PngEncoder::encode(image);
            return [this, alive, image, png, frame, onResult] {
                if (alive.expired())
                    return;
                if (!png) {
                    if (m_env.beep)
                        m_env.beep();
                    onResult(AnnotationCancelled{}, std::nullopt);
                    return;
                }
                onResult(AnnotationFinished{*png, AnnotationAction::copy, image}, frame);
            };
        });
    };
    // A session's overlays would show in a new grab: take its frozen picture.
    if (RegionOverlay* overlay = overlayUnderPointer(); overlay && overlay->hasFrozen()) {
        deliver(overlay->frozen());
        return;
    }
    const QList<Platform::ScreenInfo> screens = m_env.screens ? m_env.screens() : QList<Platform::ScreenInfo>{};
    std::optional<Platform::ScreenInfo> target;
    const QPointF pointer = m_env.pointer ? m_env.pointer() : QPointF();
    for (const Platform::ScreenInfo& screen : screens)
        if (Platform::rectContains(screen.frame, pointer)) {
            target = screen;
            break;
        }
    if (!target && !screens.isEmpty())
        target = screens.first();
    if (!target) {
        deliver(std::nullopt);
        return;
    }
    m_capturer.capture(*target, std::move(deliver));
}

}  // namespace NebrikShared
