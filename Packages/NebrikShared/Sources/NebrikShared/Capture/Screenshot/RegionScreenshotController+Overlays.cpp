// The per-display side of a region session: presenting the overlays, landing
// pictures in them, key focus, pointer routing between displays, narrowing to
// one display, the continuations that end a session, and the tear-down.
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QSet>

namespace NebrikShared {

RegionOverlay* RegionScreenshotController::overlayUnderPointer() const
{
    const QPointF pointer = m_env.pointer ? m_env.pointer() : QPointF();
    for (RegionOverlay* overlay : m_windows)
        if (Platform::rectContains(overlay->screen().frame, pointer))
            return overlay;
    return nullptr;
}

void RegionScreenshotController::presentOverlays(RegionSessionMode mode, const QHash<int, CapturedDisplay>& preFrozen,
                                                 bool menuPath, const QHash<uint32_t, QImage>& images,
                                                 const QHash<uint32_t, TrimmedWindowImage>& trims,
                                                 const QList<Platform::X11WindowInfo>& list, const Callbacks& callbacks)
{
    Q_UNUSED(menuPath);
    if (!m_windows.isEmpty() || !m_env.overlayFor)
        return;
    m_sessionFinished = false;
    ++m_generation;
    m_overlaysByDisplay.clear();
    const RegionOverlayEvents events = continuations(callbacks);
    m_finishSession = events.onFinish;
    for (const Platform::ScreenInfo& screen : m_env.screens ? m_env.screens() : QList<Platform::ScreenInfo>{}) {
        RegionOverlay* overlay = m_env.overlayFor(screen);
        if (!overlay)
            continue;
        RegionOverlaySetup setup;
        setup.mode = mode;
        setup.frozen = preFrozen.contains(overlay->displayId())
                           ? std::optional<CapturedDisplay>(preFrozen.value(overlay->displayId()))
                           : std::nullopt;
        setup.images = images;
        setup.trims = trims;
        setup.events = events;
        setup.windowCapture = [this](uint32_t window, std::function<void(std::optional<QImage>)> done) {
            m_capturer.captureWindow(window, std::move(done));
        };
        const std::weak_ptr<bool> alive = m_alive;
        setup.events.onBeganAnnotation = [this, alive, overlay] {
            if (!alive.expired())
                keepOnly(overlay);
        };
        overlay->begin(std::move(setup));
        m_windows.append(overlay);
        m_overlaysByDisplay.insert(overlay->displayId(), overlay);
    }
    for (RegionOverlay* overlay : m_overlaysByDisplay)
        overlay->setWindowList(list);
    if (RegionOverlay* hover = overlayUnderPointer())
        hover->seedInitialHover();
    for (RegionOverlay* overlay : m_windows)
        overlay->present();
    if (m_windows.size() >= 2 && m_env.cursorRouting) {
        m_cursorRouting = true;
        m_env.cursorRouting(true);
    }
}

RegionOverlayEvents RegionScreenshotController::continuations(const Callbacks& callbacks)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Each ends the session once: the first to run wins, and the overlays are
    // gone before the receiver runs.
    const auto ending = [this, alive]() {
        if (alive.expired() || m_sessionFinished)
            return false;
        m_sessionFinished = true;
        return true;
    };
    RegionOverlayEvents e;
    e.onFinish = [this, ending, callbacks](const AnnotationResult& result, std::optional<QRectF> rect) {
        if (!ending())
            return;
        if (rect && std::holds_alternative<AnnotationFinished>(result) && m_env.rememberRegion)
            m_env.rememberRegion(*rect);
        dismiss();
        callbacks.onResult(result, rect);
        sessionEnded();
    };
    e.onTextCaptured = [this, ending, callbacks](const QString& text) {
        if (!ending())
            return;
        dismiss();
        if (callbacks.onText)
            callbacks.onText(text);
        else
            Q_EMIT textCaptureRequested(text);
        sessionEnded();
    };
    e.onRecordStart = [this, ending, callbacks](const QRectF& rect, std::optional<uint32_t> window,
                                                RecordingFormat format, bool pin) {
        if (!ending())
            return;
        if (m_env.rememberRegion)
            m_env.rememberRegion(rect);
        if (m_env.recording)
            m_env.recording->handOffArmedPreview();
        dismiss();
        if (callbacks.onRecordStart)
            callbacks.onRecordStart(rect, window, format, pin);
        else if (m_env.recording)
            m_env.recording->startFromPicker(rect, window, format, pin);
        sessionEnded();
    };
    e.onScrollRegion = [this, ending, callbacks](const QRectF& rect, std::optional<uint32_t> window) {
        if (!ending())
            return;
        dismiss();
        if (callbacks.onScrollRegion)
            callbacks.onScrollRegion(rect, window);
        else
            Q_EMIT scrollCaptureRequested(rect, window);
        sessionEnded();
    };
    e.onRegionTranslate = [this, ending, callbacks](const QImage& image, const QRectF& rect) {
        if (!ending())
            return;
        dismiss();
        if (callbacks.onTranslateRegion)
            callbacks.onTranslateRegion(image, rect);
        else if (onTranslationCardRequested)
            onTranslationCardRequested(image, rect);
        sessionEnded();
    };
    e.onSwitchToAudio = [this, ending] {
        if (!ending())
            return;
        dismiss();
        Q_EMIT audioRecordRequested();
        sessionEnded();
    };
    e.onSwitchToPresentation = [this, ending] {
        if (!ending())
            return;
        dismiss();
        Q_EMIT presentationRequested();
        sessionEnded();
    };
    e.onGrabFailed = [this, ending, callbacks] {
        if (!ending())
            return;
        dismiss();
        callbacks.onResult(AnnotationCancelled{}, std::nullopt);
        if (m_env.toast)
            m_env.toast(L("screenshot.grab.failed"), freezeFailedToastSeconds);
        sessionEnded();
    };
    return e;
}

void RegionScreenshotController::applyPreCaptured(const PreCaptured& pre)
{
    if (pre.images.isEmpty())
        return;
    for (RegionOverlay* overlay : m_overlaysByDisplay)
        overlay->mergePreCaptured(pre.images, pre.trims, false);
    log(QStringLiteral("pre-grabbed %1 window(s) off-thread: grab %2ms + trim %3ms (trimmed %4)")
            .arg(pre.images.size())
            .arg(pre.grabMs, 0, 'f', 0)
            .arg(pre.trimMs, 0, 'f', 0)
            .arg(pre.trims.size()));
}

bool RegionScreenshotController::attachCaptures(const QList<CapturedDisplay>& captures)
{
    QSet<int> attached;
    for (const CapturedDisplay& capture : captures) {
        attached.insert(capture.displayId);
        if (RegionOverlay* overlay = m_overlaysByDisplay.value(capture.displayId))
            overlay->attachFrozen(capture);
    }
    for (auto it = m_overlaysByDisplay.begin(); it != m_overlaysByDisplay.end();) {
        RegionOverlay* overlay = it.value();
        if (attached.contains(it.key()) || overlay->hasFrozen()) {
            ++it;
            continue;
        }
        log(QStringLiteral("display %1 failed to freeze — dropping its overlay").arg(it.key()));
        overlay->dismiss();
        m_windows.removeAll(overlay);
        it = m_overlaysByDisplay.erase(it);
    }
    if (m_windows.isEmpty()) {
        // Nothing left to choose on: end the session rather than leave it open.
        endAsFreezeFailure();
        return false;
    }
    return true;
}

void RegionScreenshotController::endAsFreezeFailure()
{
    if (m_env.beep)
        m_env.beep();
    // A copy: the call dismisses the session, which clears the member.
    if (const ResultCallback finish = m_finishSession)
        finish(AnnotationCancelled{}, std::nullopt);
    if (m_env.toast)
        m_env.toast(L("screenshot.freeze.failed"), freezeFailedToastSeconds);
}

void RegionScreenshotController::grantKeyFocus()
{
    if (m_sessionFinished || m_windows.isEmpty())
        return;
    RegionOverlay* target = overlayUnderPointer();
    (target ? target : m_windows.first())->makeKey();
}

void RegionScreenshotController::routeCursorAcrossScreens()
{
    if (m_windows.size() < 2 || !m_cursorRouting)
        return;
    const QPointF pointer = m_env.pointer ? m_env.pointer() : QPointF();
    const bool command = m_env.commandHeld && m_env.commandHeld();
    if (RegionOverlay* under = overlayUnderPointer(); under && !under->isKey() && under->hasFrozen())
        under->makeKey();
    for (RegionOverlay* overlay : m_windows)
        overlay->routeCursor(pointer, command);
}

void RegionScreenshotController::keepOnly(RegionOverlay* overlay)
{
    if (!overlay || !m_windows.contains(overlay))
        return;
    if (m_cursorRouting && m_env.cursorRouting)
        m_env.cursorRouting(false);
    m_cursorRouting = false;
    for (RegionOverlay* other : m_windows)
        if (other != overlay)
            other->dismiss();
    m_windows = {overlay};
}

void RegionScreenshotController::dismiss()
{
    if (m_env.recording) {
        m_env.recording->endArmedCameraPreview(false);
        m_env.recording->endArmedEffectsPreview();
    }
    if (m_env.cancelTooltip)
        m_env.cancelTooltip();
    m_finishSession = nullptr;
    if (m_cursorRouting && m_env.cursorRouting)
        m_env.cursorRouting(false);
    m_cursorRouting = false;
    const QList<RegionOverlay*> windows = std::exchange(m_windows, {});
    for (RegionOverlay* overlay : windows)
        overlay->dismiss();
    m_overlaysByDisplay.clear();
}

}  // namespace NebrikShared
