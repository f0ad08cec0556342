#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollAXProbe.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollSessionRecorder.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenList.h"

#include <QStringList>

#include <algorithm>

namespace NebrikShared {

namespace {

QString kindName(ScrollStitcher::Result::Kind kind)
{
    switch (kind) {
    case ScrollStitcher::Result::Kind::appended: return QStringLiteral("appended");
    case ScrollStitcher::Result::Kind::first: return QStringLiteral("first");
    case ScrollStitcher::Result::Kind::noChange: return QStringLiteral("noChange");
    case ScrollStitcher::Result::Kind::lowConfidence: break;
    }
    return QStringLiteral("lowConfidence");
}

}  // namespace

void ScrollCaptureDoubts::note(const ScrollStitcher::Result& result)
{
    using Join = ScrollStitcher::Result::Join;
    if (result.kind != ScrollStitcher::Result::Kind::appended || result.join == Join::matched)
        return;
    const int from = result.totalHeight - result.rows;
    if (result.join == Join::ambiguous) {
        ambiguousRows.append(from);
        return;
    }
    if (!blindRows.isEmpty() && blindRows.last().second == from)
        blindRows.last().second = result.totalHeight;
    else
        blindRows.append({from, result.totalHeight});
}

QString ScrollCaptureDoubts::describe() const
{
    QStringList parts;
    if (!ambiguousRows.isEmpty()) {
        QStringList rows;
        for (const int row : ambiguousRows)
            rows.append(QString::number(row));
        parts.append(QStringLiteral("joined where repeating content matched more than one way at rows %1")
                         .arg(rows.join(QStringLiteral(", "))));
    }
    if (!blindRows.isEmpty()) {
        QStringList ranges;
        for (const auto& [from, to] : blindRows)
            ranges.append(QStringLiteral("%1–%2").arg(from).arg(to));
        parts.append(QStringLiteral("joined with nothing to match at rows %1").arg(ranges.join(QStringLiteral(", "))));
    }
    if (lostAt)
        parts.append(QStringLiteral("tracking lost after row %1").arg(*lostAt));
    if (endedAt)
        parts.append(QStringLiteral("ended at %1 % of the scroll range").arg(int(*endedAt * 100)));
    return QStringLiteral("scroll capture: part of the page may be missing: ") + parts.join(QStringLiteral("; "));
}

ScrollCaptureController::ScrollCaptureController(ScrollCaptureServices services) : m_services(std::move(services)) {}

ScrollCaptureController::~ScrollCaptureController()
{
    m_life.reset();
    m_timer.cancel();
    m_previewTimer.cancel();
    if (m_removeKeys)
        m_removeKeys();
    if (m_grabber)
        m_grabber->stop();
}

void ScrollCaptureController::enter(Phase next)
{
    if (const auto* run = std::get_if<ScrollAutoLoop::Run>(&m_phase))
        m_loop.ended(*run);
    m_phase = std::move(next);
}

void ScrollCaptureController::later(double seconds, std::function<void()> action)
{
    const Guard guard = m_life;
    m_services.clock->after(seconds, [guard, action = std::move(action)] {
        if (!guard.expired())
            action();
    });
}

void ScrollCaptureController::start(const QRectF& asked, std::optional<uint32_t> window, ResultCallback onResult)
{
    if (isActive())
        return;
    // Only what the screens show is captured: a rectangle far beyond them
    // would make frames of any size.
    QRectF region;
    for (const Platform::ScreenInfo& screen : m_services.screens->screens())
        if (const QRectF shown = asked & screen.frame; !shown.isEmpty())
            region = region.isNull() ? shown : region.united(shown);
    std::unique_ptr<ScrollFrameSource> grabber = region.isEmpty() ? nullptr : m_services.makeGrabber(region, window);
    if (!grabber) {
        if (onResult)
            onResult(std::nullopt, 2.0, false);
        return;
    }
    ++m_session;
    m_onResult = std::move(onResult);
    m_grabber = std::move(grabber);

    m_document = m_services.makeDocument();
    m_appendedAny = false;
    m_previewDirty = false;
    m_grabbing = false;
    m_idleTicks = 0;
    m_lostScore = 0;
    m_doubts = {};
    m_loop.reset();
    m_preview.reset();
    m_recorder = m_services.makeRecorder ? std::shared_ptr<ScrollSessionRecorder>(m_services.makeRecorder()) : nullptr;

    const QList<Platform::ScreenInfo> screens = m_services.screens->screens();
    m_regionCenter = ScrollWheelInjector::globalTopLeft(region.center(), screens);
    m_captureRect = region;
    m_pointerToRestore.reset();
    m_options.forceWarp = m_services.forceWarp && m_services.forceWarp();
    m_targetPid = m_services.resolveTarget ? m_services.resolveTarget(window, m_regionCenter) : std::nullopt;

    const bool preference = m_services.autoPreference && m_services.autoPreference();
    // The permission to post is not asked where the build does not scroll by itself.
    m_options.autoAvailable = m_services.buildAllowsAuto && m_services.buildAllowsAuto() && m_services.injector &&
                              m_services.injector->canPost();
    const bool automatic = preference && m_options.autoAvailable;
    if (automatic)
        enter(m_loop.begin());
    else
        enter(ByHand{});
    m_grabber->setConvertsOnDemand(automatic);

    m_model.setCapturedPoints(0);
    m_model.setPreview(std::nullopt);
    m_model.setReachedBottom(false);
    m_model.setPaused(false);
    m_model.setAwaitingPointer(false);
    m_model.setAutoMode(automatic);
    m_model.setAutoAvailable(m_options.autoAvailable);
    m_model.setProgress(std::nullopt);
    m_model.setSidebarDetected(false);

    if (m_services.makeChrome) {
        const Guard guard = m_life;
        ScrollCaptureChromePorts actions;
        actions.onFinish = [this, guard] {
            if (!guard.expired())
                finish(true);
        };
        actions.onCancel = [this, guard] {
            if (!guard.expired())
                finish(false);
        };
        actions.onToggleMode = [this, guard] {
            if (!guard.expired())
                toggleMode();
        };
        m_chrome = m_services.makeChrome(region, m_model, std::move(actions));
    }
    if (m_services.installKeys) {
        const Guard guard = m_life;
        m_removeKeys = m_services.installKeys([this, guard](int key) { return !guard.expired() && handleKey(key); });
    }
    startPreviewTimer();

    const Guard guard = m_life;
    const quint64 session = m_session;
    std::shared_ptr<ScrollFrameSource> grabberHeld = m_grabber;
    m_grabber->prepare([this, guard, session, grabberHeld](bool ok) {
        if (guard.expired() || !isActive() || session != m_session)
            return;
        if (!ok) {
            // Nothing will ever come: say so and end, rather than wait for a
            // finish that would deliver nothing as if it were a result.
            endAtOnce(QStringLiteral("scroll.failed"), QStringLiteral("scroll capture: the stream could not start"));
            return;
        }
        if (auto* running = std::get_if<ScrollAutoLoop::Run>(&m_phase)) {
            // A run the person started before the stream was ready is retired.
            const quint64 run = running->id = m_loop.begin().id;
            later(0, [this, run] { m_loop.start(run); });
        } else {
            captureTick();
            startTimer();
        }
    });
}

void ScrollCaptureController::teardown()
{
    if (m_pointerToRestore) {
        const QPointF saved = *m_pointerToRestore;
        m_pointerToRestore.reset();
        // A pointer the person has moved out of the region stays where it is.
        if (pointerInRegion() && m_services.injector)
            m_services.injector->warpPointer(ScrollWheelInjector::globalTopLeft(saved, m_services.screens->screens()));
    }
    if (m_removeKeys) {
        const std::function<void()> remove = std::move(m_removeKeys);
        m_removeKeys = nullptr;
        remove();
    }
    stopTimer();
    m_previewTimer.cancel();
    m_previewTimer = {};
    m_chrome.reset();
    if (std::shared_ptr<ScrollFrameSource> grabber = std::move(m_grabber)) {
        m_grabber.reset();
        later(0, [grabber] { grabber->stop(); });
    }
    if (std::shared_ptr<ScrollSessionRecorder> recorder = std::move(m_recorder)) {
        m_recorder.reset();
        m_services.runInBackground([recorder] { recorder->finish(); }, [] {});
    }
    m_probe.reset();
}

void ScrollCaptureController::finish(bool deliver)
{
    if (!isActive())
        return;
    if (deliver)
        settleDoubts();
    enter(Idle{});
    const double resultScale = scale();
    teardown();
    ResultCallback callback = std::move(m_onResult);
    m_onResult = nullptr;
    if (!deliver) {
        if (callback)
            callback(std::nullopt, resultScale, true);
        return;
    }
    std::shared_ptr<ScrollDocument> document(m_document ? m_document->clone() : nullptr);
    auto image = std::make_shared<std::optional<QImage>>();
    const Guard guard = m_life;
    m_services.runInBackground(
        [document, image] {
            if (document)
                *image = document->composited();
        },
        [this, guard, document, image, callback, resultScale] {
            // A composition that could not be allocated is said, never an empty success.
            if (!*image && document && !document->isEmpty() && !guard.expired() && m_services.toast)
                m_services.toast(L(QStringLiteral("scroll.tooLarge")));
            if (callback)
                callback(*image, resultScale, false);
        });
}

std::optional<double> ScrollCaptureController::readBar()
{
    std::optional<double> v = m_probe ? m_probe->value() : std::nullopt;
    if (v)
        m_model.setProgress(v);
    return v;
}

void ScrollCaptureController::settleDoubts()
{
    // Short of the bottom of a known range: the person finished early, or the
    // height limit did.
    if (const std::optional<double> bar = readBar(); bar && *bar < barBottom)
        m_doubts.endedAt = *bar;
    if (m_model.paused() && m_document)
        m_doubts.lostAt = m_document->totalHeight();
    if (m_doubts.any() && m_services.log)
        m_services.log(m_doubts.describe());
}

void ScrollCaptureController::endAtOnce(const QString& toastKey, const QString& logLine)
{
    if (!isActive())
        return;
    if (m_services.log)
        m_services.log(logLine);
    if (m_services.toast)
        m_services.toast(L(toastKey));
    enter(Idle{});
    const double resultScale = scale();
    teardown();
    ResultCallback callback = std::move(m_onResult);
    m_onResult = nullptr;
    if (callback)
        callback(std::nullopt, resultScale, false);
}

bool ScrollCaptureController::handleKey(int virtualKeyCode)
{
    if (!isActive())
        return false;
    switch (virtualKeyCode) {
    case 36:
    case 76: finish(true); return true;
    case 53: finish(false); return true;
    default: return false;
    }
}

void ScrollCaptureController::toggleMode()
{
    if (!isActive() || !m_options.autoAvailable)
        return;
    if (isAutoMode())
        switchToManual();
    else
        switchToAuto();
}

void ScrollCaptureController::switchToAuto()
{
    if (!isActive() || !m_options.autoAvailable || isAutoMode())
        return;
    stopTimer();
    const ScrollAutoLoop::Run run = m_loop.begin();
    enter(run);
    m_model.setAutoMode(true);
    m_model.setPaused(false);
    setBorderPaused(false);
    m_lostScore = 0;
    if (m_grabber)
        m_grabber->setConvertsOnDemand(true);
    later(0, [this, id = run.id] { m_loop.start(id); });
}

void ScrollCaptureController::switchToManual()
{
    if (!isAutoMode())
        return;
    enter(ByHand{});
    m_pointerToRestore.reset();
    m_model.setAutoMode(false);
    if (m_grabber)
        m_grabber->setConvertsOnDemand(false);
    const quint64 session = m_session;
    later(0, [this, session] {
        // A switch back to auto before this turn keeps the timer off.
        if (!isActive() || isAutoMode() || session != m_session)
            return;
        captureTick();
        startTimer();
    });
}

double ScrollCaptureController::scale() const
{
    return m_grabber ? m_grabber->scale() : 2.0;
}

bool ScrollCaptureController::pointerInRegion() const
{
    return Platform::pointerInRect(m_services.screens->pointerLocation(), m_captureRect);
}

void ScrollCaptureController::setBorderPaused(bool paused)
{
    if (m_chrome)
        m_chrome->setBorderPaused(paused);
}

// --- manual capture ---------------------------------------------------------

void ScrollCaptureController::startTimer()
{
    if (!isActive())
        return;
    // A timer already running is replaced, so that ticks never come twice.
    stopTimer();
    const quint64 session = m_session;
    const std::shared_ptr<std::function<void()>> tick = std::make_shared<std::function<void()>>();
    const Guard guard = m_life;
    *tick = [this, guard, session, weakTick = std::weak_ptr<std::function<void()>>(tick)] {
        if (guard.expired() || !isActive() || session != m_session)
            return;
        const std::shared_ptr<std::function<void()>> again = weakTick.lock();
        if (!again)
            return;
        m_timer = m_services.clock->after(1.0 / fps, [again] { (*again)(); });
        // Ticks run only in manual mode, never beside the auto loop.
        if (!isAutoMode())
            captureTick();
    };
    m_timerTick = tick;
    m_timer = m_services.clock->after(1.0 / fps, [tick] { (*tick)(); });
}

void ScrollCaptureController::stopTimer()
{
    m_timer.cancel();
    m_timer = {};
    m_timerTick.reset();
}

void ScrollCaptureController::startPreviewTimer()
{
    const quint64 session = m_session;
    const Guard guard = m_life;
    const std::function<void()> publish = [this, guard, session] {
        if (guard.expired() || !isActive() || session != m_session)
            return;
        if (m_previewDirty) {
            if (std::optional<QImage> snapshot = m_preview.snapshot()) {
                m_previewDirty = false;
                m_model.setPreview(std::move(snapshot));
            }
        }
        startPreviewTimer();
    };
    m_previewTimer = m_services.clock->after(0.1, publish);
}

void ScrollCaptureController::captureTick()
{
    if (!isActive() || m_grabbing || !m_grabber)
        return;
    m_grabbing = true;
    const std::optional<QImage> frame = m_grabber->grab();
    if (!frame || !isActive()) {
        m_grabbing = false;
        return;
    }
    const quint64 session = m_session;
    ingestFrame(*frame, std::nullopt, [this, session](std::optional<ScrollStitcher::Result>) {
        if (session == m_session)
            m_grabbing = false;
    });
}

void ScrollCaptureController::ingestFrame(const QImage& frame, std::optional<ScrollStitcher::Motion> motion,
                                          std::function<void(std::optional<ScrollStitcher::Result>)> done)
{
    if (!isActive() || !m_grabber || !m_document) {
        done(std::nullopt);
        return;
    }
    std::shared_ptr<ScrollDocument> copy(m_document->clone());
    auto result = std::make_shared<ScrollStitcher::Result>();
    const quint64 session = m_session;
    const Guard guard = m_life;
    m_services.runInBackground([copy, frame, motion, result] { *result = copy->ingest(frame, motion); },
                               [this, guard, session, copy, frame, result, done = std::move(done)] {
                                   if (guard.expired())
                                       return;
                                   // A late result of an ended session is dropped.
                                   if (!isActive() || session != m_session) {
                                       done(std::nullopt);
                                       return;
                                   }
                                   m_document = copy->clone();
                                   const ScrollStitcher::Result r = *result;
                                   const double s = std::max(1.0, scale());
                                   m_model.setCapturedPoints(m_document->totalHeight() / s);
                                   if (m_document->sidebarDetected())
                                       m_model.setSidebarDetected(true);
                                   if (m_recorder)
                                       m_recorder->record(frame, kindName(r.kind),
                                                          r.kind == ScrollStitcher::Result::Kind::appended ? r.rows : 0,
                                                          r.totalHeight, scale());
                                   m_doubts.note(r);
                                   if (m_ingestObserver)
                                       m_ingestObserver(r);
                                   using Kind = ScrollStitcher::Result::Kind;
                                   switch (r.kind) {
                                   case Kind::first:
                                       decayLost();
                                       m_preview.begin(m_document->frameWidth());
                                       if (const std::optional<QImage> strip = m_document->firstStrip()) {
                                           m_preview.append(*strip);
                                           m_previewDirty = true;
                                       }
                                       break;
                                   case Kind::noChange:
                                       decayLost();
                                       // A blank view that stays the same may still be scrolling.
                                       if (!isAutoMode() && m_appendedAny && !r.blank) {
                                           ++m_idleTicks;
                                           if (m_idleTicks >= bottomIdleTicks)
                                               m_model.setReachedBottom(true);
                                       }
                                       break;
                                   case Kind::lowConfidence:
                                       if (!isAutoMode()) {
                                           m_lostScore = std::min(m_lostScore + 1, lostMax);
                                           if (m_lostScore >= lostShow && !m_model.paused()) {
                                               m_model.setPaused(true);
                                               setBorderPaused(true);
                                           }
                                       }
                                       break;
                                   case Kind::appended:
                                       m_appendedAny = true;
                                       m_idleTicks = 0;
                                       decayLost();
                                       m_model.setReachedBottom(false);
                                       if (const std::optional<QImage> strip = m_document->lastAppendedStrip()) {
                                           m_preview.append(*strip);
                                           m_previewDirty = true;
                                       }
                                       break;
                                   }
                                   if (m_model.capturedPoints() > maxPoints) {
                                       finish(true);
                                   } else if (qint64(m_document->totalHeight()) * m_document->frameWidth() * 4 >
                                              maxStripBytes) {
                                       // Past this the composition would not fit in memory.
                                       if (m_services.log)
                                           m_services.log(
                                               QStringLiteral("scroll capture: strip budget reached at %1 rows")
                                                   .arg(m_document->totalHeight()));
                                       if (m_services.toast)
                                           m_services.toast(L(QStringLiteral("scroll.tooLarge")));
                                       finish(true);
                                   }
                                   done(r);
                               });
}

void ScrollCaptureController::decayLost()
{
    const int before = m_lostScore;
    m_lostScore = std::max(m_lostScore - 2, 0);
    if (before <= 2 && m_model.paused()) {
        m_model.setPaused(false);
        setBorderPaused(false);
    }
}

}  // namespace NebrikShared
