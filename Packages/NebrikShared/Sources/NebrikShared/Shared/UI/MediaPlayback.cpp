#include "NebrikShared/Shared/UI/MediaPlayback.h"

#include "Platform/Defaults/UserDefaults.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

constexpr double tickSeconds = 1.0 / 30.0;

std::unique_ptr<Platform::MediaEngine> moduleEngine(const QUrl& url, bool loops, bool muted)
{
    if (Platform::MediaModule* module = Platform::HeavyModules::media())
        return module->createEngine(url, loops, muted);
    return nullptr;
}

}  // namespace

MediaPlayback::MediaPlayback(const QString& path, Platform::Scheduler& scheduler, bool autoplay, bool muted, bool loops,
                             bool canMute, EngineFactory factory, QObject* parent, WhenReady whenReady)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_loops(loops)
    , m_isPlaying(autoplay)
    , m_isMuted(muted && canMute)
    , m_canMute(canMute)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (factory && !whenReady) {
        attach(factory(url, loops, m_isMuted));
        return;
    }
    if (!factory)
        factory = moduleEngine;
    if (!whenReady)
        whenReady = [](QObject* context, std::function<void()> ready) {
            Platform::HeavyModules::whenLoaded(Platform::HeavyModules::kMediaModule, context, std::move(ready));
        };
    // Mapping QtMultimedia takes long: the sticker shows at once and plays
    // once the module is there.
    whenReady(this, [this, url, factory = std::move(factory)] { attach(factory(url, m_loops, m_isMuted)); });
}

void MediaPlayback::attach(std::unique_ptr<Platform::MediaEngine> engine)
{
    m_engine = std::move(engine);
    if (!m_engine)
        return;
    const QPointer<MediaPlayback> self(this);
    if (!m_loops)
        m_engine->onEnd = [self] {
            if (!self)
                return;
            self->setPlaying(false);
            self->setProgress(0);
            // The player stops by itself at the end; it only goes back.
            self->m_engine->seek(0, {});
        };
    m_engine->onDurationChanged = [self] {
        if (!self)
            return;
        self->observeTime();
        // A position scrubbed before the duration was known.
        if (!self->m_isSeekInProgress)
            self->runPendingSeek();
    };
    m_engine->onVideoFrame = [self](const QImage& frame) {
        if (!self)
            return;
        self->m_frame = frame;
        Q_EMIT self->videoFrameChanged();
    };
    // A player may know the duration before the callbacks above were in place.
    observeTime();
    // A position scrubbed before the player came wins over its start.
    if (m_pendingSeekFraction) {
        setProgress(*m_pendingSeekFraction);
        runPendingSeek();
    }
    if (m_isPlaying && !m_isScrubbing)
        applyVisibilityRule();
}

MediaPlayback::~MediaPlayback()
{
    m_tick.cancel();
    if (m_engine) {
        m_engine->onEnd = nullptr;
        m_engine->onDurationChanged = nullptr;
        m_engine->onVideoFrame = nullptr;
    }
}

void MediaPlayback::setPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged(playing);
}

void MediaPlayback::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged(progress);
}

void MediaPlayback::applyVisibilityRule()
{
    if (!m_engine)
        return;
    if (m_isPlaying && m_windowVisible && m_contentVisible) {
        m_engine->play();
        scheduleTick();
    } else {
        m_engine->pause();
        m_tick.cancel();
    }
}

void MediaPlayback::scheduleTick()
{
    m_tick.cancel();
    const QPointer<MediaPlayback> self(this);
    m_tick = m_scheduler.after(tickSeconds, [self] {
        if (!self || !self->m_engine)
            return;
        self->observeTime();
        if (self->m_engine->isRunning() || (self->m_isPlaying && self->m_windowVisible && self->m_contentVisible))
            self->scheduleTick();
    });
}

void MediaPlayback::observeTime()
{
    if (m_isScrubbing || !m_engine || !m_engine->hasItem())
        return;
    const double duration = m_engine->duration();
    if (std::isfinite(duration) && duration > 0 && duration != m_duration) {
        m_duration = duration;
        Q_EMIT durationChanged(duration);
    }
    const double time = m_engine->position();
    if (m_duration > 0 && std::isfinite(time))
        setProgress(std::clamp(time / m_duration, 0.0, 1.0));
}

void MediaPlayback::play()
{
    setPlaying(true);
    applyVisibilityRule();
}

void MediaPlayback::pause()
{
    setPlaying(false);
    applyVisibilityRule();
}

void MediaPlayback::togglePlayPause()
{
    if (m_isPlaying)
        pause();
    else
        play();
}

void MediaPlayback::setWindowVisible(bool visible)
{
    if (visible == m_windowVisible)
        return;
    m_windowVisible = visible;
    applyVisibilityRule();
}

void MediaPlayback::setContentVisible(bool visible)
{
    if (visible == m_contentVisible)
        return;
    m_contentVisible = visible;
    applyVisibilityRule();
}

void MediaPlayback::beginScrub()
{
    m_isScrubbing = true;
    m_wasPlayingBeforeScrub = m_isPlaying;
    if (m_engine)
        m_engine->pause();
    m_tick.cancel();
}

void MediaPlayback::scrub(double fraction)
{
    setProgress(fraction);
    m_pendingSeekFraction = fraction;
    if (!m_isSeekInProgress)
        runPendingSeek();
}

void MediaPlayback::endScrub()
{
    m_isScrubbing = false;
    if (m_wasPlayingBeforeScrub)
        applyVisibilityRule();
}

void MediaPlayback::runPendingSeek()
{
    if (!m_pendingSeekFraction || !(m_duration > 0) || !m_engine)
        return;
    const double fraction = *m_pendingSeekFraction;
    m_pendingSeekFraction.reset();
    m_isSeekInProgress = true;
    const QPointer<MediaPlayback> self(this);
    m_engine->seek(fraction * m_duration, [self] {
        if (!self)
            return;
        self->m_isSeekInProgress = false;
        if (self->m_pendingSeekFraction)
            self->runPendingSeek();
    });
}

void MediaPlayback::toggleMute()
{
    if (!m_canMute)
        return;
    m_isMuted = !m_isMuted;
    if (m_engine)
        m_engine->setMuted(m_isMuted);
    Q_EMIT isMutedChanged(m_isMuted);
}

namespace VideoPreviewMutePreference {

namespace {
const QString key = QStringLiteral("preview.video.muted");
}

bool isMuted(const Platform::UserDefaults& defaults)
{
    return defaults.object(key).isValid() ? defaults.boolValue(key) : true;
}

void setMuted(bool muted, Platform::UserDefaults& defaults)
{
    defaults.set(key, muted);
}

}  // namespace VideoPreviewMutePreference

}  // namespace NebrikShared
