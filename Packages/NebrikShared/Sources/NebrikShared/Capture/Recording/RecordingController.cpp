#include "NebrikShared/Capture/Recording/RecordingController.h"

#include "NebrikShared/Capture/Recording/RecordingCutShort.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Files/StandardFolders.h"

#include <QDebug>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace NebrikShared {

namespace {
QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

QString RecordingController::stateName(State state)
{
    switch (state) {
    case State::idle: return QStringLiteral("idle");
    case State::countingDown: return QStringLiteral("countingDown");
    case State::starting: return QStringLiteral("starting");
    case State::recording: return QStringLiteral("recording");
    case State::paused: return QStringLiteral("paused");
    case State::stopping: return QStringLiteral("stopping");
    }
    return {};
}

RecordingController::RecordingController(RecordingControllerPorts ports, QObject* parent)
    : QObject(parent), m_ports(std::move(ports))
{}

RecordingController::~RecordingController()
{
    m_tick.cancel();
}

Platform::Scheduler& RecordingController::scheduler() const
{
    return *m_ports.scheduler;
}

bool RecordingController::isRecording() const
{
    return m_state == State::countingDown || m_state == State::starting || m_state == State::recording ||
           m_state == State::paused;
}

void RecordingController::setOnPinCapture(std::function<void(const QString& file, const QRectF& rect)> onPinCapture)
{
    m_onPinCapture = std::move(onPinCapture);
}

void RecordingController::setOnDeliverFile(std::function<void(const QString& file)> onDeliverFile)
{
    m_onDeliverFile = std::move(onDeliverFile);
}

void RecordingController::setState(State state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void RecordingController::toggle()
{
    switch (m_state) {
    case State::idle:
        if (!m_ports.hasPermission()) {
            m_ports.presentPermissionGuidance();
            return;
        }
        m_ports.pickTarget([self = QPointer(this)](const QRectF& rect, std::optional<uint32_t> window,
                                                   RecordingFormat format, bool pin) {
            if (self)
                self->startFromPicker(rect, window, format, pin);
        });
        return;
    case State::countingDown: abortCountdown(); return;
    case State::recording:
    case State::paused: stopAndDeliver(); return;
    case State::starting:
    case State::stopping: return;
    }
}

void RecordingController::beginFullScreen()
{
    if (m_state != State::idle)
        return;
    if (!m_ports.hasPermission()) {
        m_ports.presentPermissionGuidance();
        return;
    }
    const std::optional<RecordingTarget> target = m_ports.displayUnderCursor();
    if (!target) {
        // Refused before anything starts: a display that is not there would
        // record a picture of no size.
        m_ports.beep();
        m_ports.toast(L("record.toast.noMonitor"));
        return;
    }
    arm(*target, m_ports.preferredFormat(), m_ports.preferredPinAfterGIF());
}

void RecordingController::startFromPicker(const QRectF& screenRect, std::optional<uint32_t> windowID,
                                          RecordingFormat format, bool pinAfterGIF)
{
    if (m_state != State::idle) {
        // One session at a time: the pre-start bar's preview must not linger.
        m_ports.camera->endArmedPreview();
        return;
    }
    const std::optional<RecordingTarget> target = m_ports.targetFor(screenRect, windowID);
    if (!target) {
        m_ports.camera->endArmedPreview();
        m_ports.beep();
        return;
    }
    arm(*target, format, pinAfterGIF);
}

void RecordingController::arm(RecordingTarget target, RecordingFormat format, bool pinAfterGIF)
{
    m_ports.diagnostics(QStringLiteral("gifPin arm: format=") + RecordingFormats::rawValue(format) +
                        QStringLiteral(" pin=") + flag(pinAfterGIF));
    m_format = format;
    m_sessionPinGIF = pinAfterGIF;
    // The recording shows effects of its own; the pre-start bar's preview goes.
    if (m_ports.effects)
        m_ports.effects->endArmedPreview();
    // A disk without the room a running recording keeps is refused at once,
    // as the recording would stop on it as soon as it began.
    if (const std::optional<QString> folder = m_ports.folderWithoutRoom ? m_ports.folderWithoutRoom() : std::nullopt) {
        m_ports.camera->endArmedPreview();
        m_ports.beep();
        const QString error = QString::fromLocal8Bit(std::strerror(ENOSPC));
        (m_ports.notice ? m_ports.notice : m_ports.toast)(RecordingCutShort::startRefusedNotice(error, *folder));
        Q_EMIT failing(error, {});
        return;
    }
    m_settings = m_ports.loadSettings();
    if (m_settings.recordingScale == 1)
        target = target.overridingScale(1.0);
    const QRectF region = target.screenRect();
    m_cameraSetUp = true;
    m_ports.camera->setUp(region, m_settings);
    const int seconds = int(m_settings.recordingCountdown);
    if (seconds < 1) {
        startEngine(target);
        return;
    }
    setState(State::countingDown);
    m_ports.chrome->showBrackets(region);
    m_bracketsShown = true;
    m_ports.chrome->runCountdown(seconds, region, [self = QPointer(this), target] {
        if (self && self->m_state == State::countingDown)
            self->startEngine(target);
    });
    // The sound opens with the countdown: a server may send a new stream's
    // first sound seconds later, and by the end it flows.
    makeEngine();
    m_engine->openSound();
}

void RecordingController::abortCountdown()
{
    m_ports.chrome->cancelCountdown();
    m_ports.chrome->hideBrackets();
    m_bracketsShown = false;
    m_ports.camera->hide();
    m_cameraSetUp = false;
    // The sound it opened closes with it.
    m_engine.reset();
    setState(State::idle);
}

void RecordingController::makeEngine()
{
    m_engine = m_ports.makeEngine(m_settings);
    RecordingEnginePort* engine = m_engine.get();
    engine->onRuntimeError = [self = QPointer(this)](const QString& error) {
        if (!self)
            return;
        qCWarning(lcShared).noquote() << "[Nebrik] recording stream died: " + error;
        self->stopAndDeliver();
    };
    engine->onAudioLevel = [self = QPointer(this)](float level) {
        if (self && self->m_hudModel)
            self->m_hudModel->reportAudioLevel(level);
    };
    engine->onSound = [self = QPointer(this)](RecordingSoundEvent event) {
        if (!self)
            return;
        qCInfo(lcShared).noquote() << "[Nebrik] recording sound: " + recordingSoundNoticeKey(event);
        if (self->m_hudModel && (event == RecordingSoundEvent::lost || event == RecordingSoundEvent::back))
            self->m_hudModel->setSoundLost(event == RecordingSoundEvent::lost);
        self->m_ports.toast(L(recordingSoundNoticeKey(event)));
    };
}

void RecordingController::startEngine(const RecordingTarget& target)
{
    setState(State::starting);
    m_target = target;
    if (!m_engine)
        makeEngine();
    RecordingEnginePort* engine = m_engine.get();
    engine->start(target, [self = QPointer(this), engine, target](std::optional<QString> error) {
        // A stop that began while starting owns the engine now: a late start
        // changes nothing.
        if (!self || self->m_state != State::starting || self->m_engine.get() != engine)
            return;
        if (error) {
            qCWarning(lcShared).noquote() << "[Nebrik] recording start failed: " + *error;
            self->m_ports.camera->hide();
            self->m_cameraSetUp = false;
            if (self->m_bracketsShown)
                self->m_ports.chrome->hideBrackets();
            self->m_bracketsShown = false;
            self->m_ports.beep();
            // A full disk is named, with where the recording would have gone.
            if (RecordingCutShort::isDiskFull(*error))
                (self->m_ports.notice ? self->m_ports.notice : self->m_ports.toast)(
                    RecordingCutShort::startRefusedNotice(*error, QFileInfo(engine->moviePath()).absolutePath()));
            else
                self->m_ports.toast(L("record.toast.startFailed"));
            Q_EMIT self->failing(*error, {});
            self->setState(State::idle);
            // Last: the engine holds this completion.
            self->m_engine.reset();
            return;
        }
        self->m_startedAt = self->scheduler().uptime();
        self->m_startDate = self->scheduler().now();
        self->setState(State::recording);
        self->presentRecordingUI(target.screenRect());
    });
}

void RecordingController::presentRecordingUI(const QRectF& region)
{
    if (!m_bracketsShown) {
        m_ports.chrome->showBrackets(region);
        m_bracketsShown = true;
    }
    if (!m_cameraSetUp) {
        m_cameraSetUp = true;
        m_ports.camera->setUp(region, m_settings);
    }
    RecordingHUDModel::Config config;
    config.format = m_format;
    config.stopShortcutHint = m_ports.stopShortcutHint ? m_ports.stopShortcutHint(m_settings) : std::nullopt;
    config.showsAudioMeter =
        m_format == RecordingFormat::mp4 && (m_settings.recordingCaptureSystemAudio || m_settings.recordingCaptureMic);
    config.annotateHoldSymbol = m_ports.annotateHoldSymbol ? m_ports.annotateHoldSymbol(m_settings) : std::nullopt;
    if (m_ports.makeDrawingLayer && m_ports.compositorRunning && !m_ports.compositorRunning()) {
        // Translucent layers would record black: this session draws nothing.
        config.annotateHoldSymbol.reset();
        config.annotateUnavailableReason = L("record.bar.annotateNoCompositor");
        qCWarning(lcShared).noquote()
            << "[Nebrik] no compositor: drawing and effects layers are off for this recording";
    }
    config.cameraAvailable = m_ports.camera->isAvailable();
    config.cameraOn = m_ports.camera->isOn();
    config.effectsAvailable = m_ports.effects && m_ports.effects->isAvailable();
    m_hudModel = std::make_unique<RecordingHUDModel>(config);
    setUpEffects(region);
    m_ports.camera->onEnabledChange = [self = QPointer(this)](bool on) {
        if (!self || !self->m_hudModel)
            return;
        self->m_hudModel->setCameraOn(on);
        self->refreshOverlayWhitelist(WhitelistRefresh::cameraChanged);
    };

    const auto guarded = [self = QPointer(this)](void (RecordingController::*method)()) {
        return [self, method] {
            if (self)
                (self.data()->*method)();
        };
    };
    RecordingBarPorts actions;
    actions.stop = guarded(&RecordingController::stopAndDeliver);
    actions.cancel = guarded(&RecordingController::cancelRecording);
    actions.togglePause = guarded(&RecordingController::togglePause);
    if (m_target && m_target->isMovableRegion()) {
        actions.moveBegan = [self = QPointer(this)] {
            if (self)
                self->m_dragStartRect = self->m_target ? self->m_target->screenRect() : QRectF();
        };
        actions.move = [self = QPointer(this)](QSizeF offset) {
            if (self)
                self->moveRegion(offset);
        };
    }
    actions.toggleAnnotate = [self = QPointer(this)] {
        if (self && self->m_drawing)
            self->m_drawing->toggleLocked();
    };
    actions.toggleEffects = [self = QPointer(this)](std::optional<QRectF> anchor) {
        if (self && self->m_effectsSetUp)
            self->m_ports.effects->presentMenu(anchor);
    };
    actions.toggleCamera = [self = QPointer(this)] {
        if (self)
            self->m_ports.camera->setEnabled(!self->m_ports.camera->isOn());
    };
    actions.cameraMenu = [self = QPointer(this)](std::optional<QRectF> anchor) {
        if (self)
            self->m_ports.camera->presentMenu(anchor);
    };
    m_ports.chrome->showBar(region, *m_hudModel, std::move(actions));
    setUpCapturedOverlays(region);
    startFollowingCapturedWindow();
    m_tick = scheduler().after(0.5, [self = QPointer(this)] {
        if (self)
            self->tick();
    });
}

void RecordingController::setUpEffects(const QRectF& region)
{
    if (!m_ports.effects)
        return;
    if (!m_ports.effects->isAvailable()) {
        qCInfo(lcShared).noquote() << "[Nebrik] no compositor: the recording shows no cursor, click or key effects";
        return;
    }
    m_ports.effects->onOptionsChange = [self = QPointer(this)](bool anyOn) {
        if (self && self->m_hudModel)
            self->m_hudModel->setEffectsOn(anyOn);
    };
    m_ports.effects->setUp(region);
    m_effectsSetUp = true;
    // The overlay joins the picture with the session's other overlays.
}

void RecordingController::tick()
{
    const double elapsed = currentElapsed();
    if (m_hudModel)
        m_hudModel->setElapsed(elapsed);
    Q_EMIT ticked(elapsed);
    m_tick = scheduler().after(0.5, [self = QPointer(this)] {
        if (self)
            self->tick();
    });
}

double RecordingController::currentElapsed() const
{
    if (!m_startedAt)
        return 0;
    const double now = scheduler().uptime();
    double elapsed = now - *m_startedAt - m_pausedAccumulated;
    if (m_pauseBegan)
        elapsed -= now - *m_pauseBegan;
    return std::max(elapsed, 0.0);
}

void RecordingController::togglePause()
{
    if (m_state == State::paused) {
        m_engine->resume();
        if (m_pauseBegan)
            m_pausedAccumulated += scheduler().uptime() - *m_pauseBegan;
        m_pauseBegan.reset();
        setState(State::recording);
    } else if (m_state == State::recording) {
        m_engine->pause();
        m_pauseBegan = scheduler().uptime();
        setState(State::paused);
    } else {
        return;
    }
    const bool paused = m_state == State::paused;
    if (m_hudModel)
        m_hudModel->setPaused(paused);
    if (m_bracketsShown)
        m_ports.chrome->setBracketsPaused(paused);
    m_ports.camera->setPaused(paused);
    if (m_effectsSetUp)
        m_ports.effects->setPaused(paused);
}

void RecordingController::moveRegion(QSizeF offset)
{
    if (!m_target || !m_target->isMovableRegion() || !isRecording())
        return;
    const QRectF moved = m_dragStartRect.translated(offset.width(), offset.height());
    const std::optional<RecordingTarget> next = m_ports.targetFor(moved, std::nullopt);
    if (!next || next->displayID() != m_target->displayID())
        return;
    repointCapture(*next);
}

void RecordingController::teardownRecordingUI()
{
    m_tick.cancel();
    tearDownCapturedOverlays();
    m_ports.chrome->closeBar();
    m_hudModel.reset();
    m_ports.camera->onEnabledChange = nullptr;
    m_ports.camera->hide();
    m_cameraSetUp = false;
    if (m_effectsSetUp) {
        m_ports.effects->onOptionsChange = nullptr;
        m_ports.effects->close();
    }
    m_effectsSetUp = false;
    if (m_bracketsShown)
        m_ports.chrome->hideBrackets();
    m_bracketsShown = false;
    m_startedAt.reset();
    m_pausedAccumulated = 0;
    m_pauseBegan.reset();
    m_target.reset();
    m_sessionPinGIF = false;
}

void RecordingController::stopAndDeliver()
{
    if (!m_engine || (m_state != State::starting && m_state != State::recording && m_state != State::paused))
        return;
    setState(State::stopping);
    std::shared_ptr<RecordingEnginePort> engine(std::move(m_engine));

    RecordingDeliveryRequest request;
    request.format = m_format;
    request.gif.fps = int(m_settings.recordingGIFFPS);
    request.gif.maxWidthPixels = m_target ? std::round(m_target->screenRect().width()) : 10000;
    request.gif.highQualityPalette = true;
    request.gif.container = GIFExporter::Container::gif;
    request.moviePath = engine->moviePath();
    request.start = m_startDate.isValid() ? m_startDate : scheduler().now();
    const double elapsed = currentElapsed();
    m_ports.diagnostics(QStringLiteral("gifPin stop: sessionPinGIF=") + flag(m_sessionPinGIF) +
                        QStringLiteral(" target=") + flag(m_target.has_value()) + QStringLiteral(" onPinCapture=") +
                        flag(bool(m_onPinCapture)));
    std::optional<QRectF> pinRect;
    if (m_sessionPinGIF && m_target)
        pinRect = m_target->screenRect();
    teardownRecordingUI();

    // A quit waits until the movie is finished, delivered and announced.
    engine->stop([self = QPointer(this), engine, request, elapsed, pinRect,
                  hold = Platform::InFlightWork::begin(QStringLiteral("recording delivery"))](
                     std::optional<CaptureEngine::Result> result, const QString& error) mutable {
        if (!self)
            return;
        Stopped stopped;
        if (result) {
            request.moviePath = result->path;
            request.duration = result->duration;
            stopped.frames = result->appendedFrames;
            stopped.dropped = result->droppedFrames;
        } else {
            // The movie may still hold minutes of frames: deliver what it holds.
            qCWarning(lcShared).noquote()
                << "[Nebrik] recording finish failed: " + error + "; delivering what " + request.moviePath + " holds";
            request.finished = false;
            request.writeError = error;
            request.duration = elapsed;
            stopped.movieForGIF = request.format == RecordingFormat::gif;
            request.format = RecordingFormat::mp4;
        }
        stopped.duration = request.duration;
        stopped.writeError = request.writeError;
        if (request.format == RecordingFormat::gif)
            self->m_ports.chrome->showProgress(L("record.toast.gifExporting"));
        self->m_ports.deliver(
            request,
            [self](double fraction) {
                if (self)
                    self->m_ports.chrome->updateProgress(fraction);
            },
            [self, stopped, pinRect, gif = request.format == RecordingFormat::gif,
             hold](RecordingDeliveryOutcome outcome) {
                if (!self)
                    return;
                if (gif)
                    self->m_ports.chrome->closeProgress();
                self->finish(outcome, stopped, pinRect);
            });
    });
}

void RecordingController::finish(const RecordingDeliveryOutcome& outcome, const Stopped& stopped,
                                 std::optional<QRectF> pinRect)
{
    using Kind = RecordingDeliveryOutcome::Kind;
    switch (outcome.kind) {
    case Kind::delivered: {
        // What the delivery read of the file, where it did, over the engine's counts.
        Delivery delivery{outcome.file,
                          outcome.pixelSize,
                          outcome.duration.value_or(stopped.duration),
                          outcome.frames.value_or(stopped.frames),
                          stopped.dropped,
                          stopped.writeError};
        finalizeDelivery(delivery, stopped.movieForGIF);
        if (pinRect) {
            Q_EMIT pinning(outcome.file, *pinRect);
            if (m_onPinCapture)
                m_onPinCapture(outcome.file, *pinRect);
        }
        break;
    }
    case Kind::keptAsMovie:
        m_ports.beep();
        m_ports.toast(L("record.toast.gifFailed"));
        m_ports.reveal(outcome.file);
        break;
    case Kind::failed:
        m_ports.beep();
        // The movie left where it was recorded is named ("~/…" under the
        // home folder): the person can still fetch it, and the next start
        // delivers it.
        if (!outcome.file.isEmpty())
            (m_ports.notice ? m_ports.notice : m_ports.toast)(
                L("record.toast.failedKept", outcome.error, Platform::StandardFolders::shownPath(outcome.file)));
        else
            m_ports.toast(L("record.toast.failed"));
        Q_EMIT failing(outcome.error, outcome.file);
        break;
    case Kind::nothingKept:
        m_ports.beep();
        (m_ports.notice ? m_ports.notice : m_ports.toast)(RecordingCutShort::nothingSavedNotice(stopped.writeError));
        Q_EMIT failing(stopped.writeError, {});
        break;
    }
    setState(State::idle);
}

void RecordingController::finalizeDelivery(const Delivery& delivery, bool movieForGIF)
{
    m_lastDelivery = delivery;
    Q_EMIT delivering(delivery.file);
    if (m_onDeliverFile)
        m_onDeliverFile(delivery.file);
    else
        m_ports.copyToClipboard(delivery.file);
    // A recording cut short says so, and how much of it the file holds.
    if (!delivery.writeError.isEmpty())
        (m_ports.notice ? m_ports.notice : m_ports.toast)(
            RecordingCutShort::notice(delivery.writeError, delivery.duration, movieForGIF));
    else
        m_ports.toast(RecordingCutShort::savedNotice(delivery.duration));
    m_ports.reveal(delivery.file);
}

void RecordingController::cancelRecording()
{
    if (!m_engine || (m_state != State::recording && m_state != State::paused))
        return;
    setState(State::stopping);
    std::shared_ptr<RecordingEnginePort> engine(std::move(m_engine));
    teardownRecordingUI();
    engine->cancel(
        [self = QPointer(this), engine, hold = Platform::InFlightWork::begin(QStringLiteral("recording cancel"))] {
            if (self)
                self->setState(State::idle);
        });
}

}  // namespace NebrikShared
