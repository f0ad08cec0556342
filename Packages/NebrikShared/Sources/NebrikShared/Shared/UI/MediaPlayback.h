#pragma once
// The playback of one audio or video file for a sticker. The wish to play
// (isPlaying) and the player actually running are two states: the player runs
// only while playback is wanted and the sticker window and its content are both
// visible, so hiding a sticker or fading it to full transparency pauses it
// without forgetting that it was playing, and showing it again resumes it.
//
// A video sticker plays muted and looping from the start; an audio sticker's
// card waits for the user and plays the file once, going back to its start at
// the end. Scrubbing pauses the player and turns each new position into an
// exact seek, at most one in flight, the latest position winning. Positions are
// read every 1/30 s while the player runs (through Platform::Scheduler).
//
// The player is the media module's (QtMultimedia). Its libraries are mapped
// off the main thread once module loading is allowed (HeavyModules::whenLoaded),
// so making a playback costs nothing at launch; until the player exists the
// wishes (play, mute, visibility, a scrubbed position) are kept and applied to
// it when it comes. Tests give an engine of their own, made at once unless
// they also say when it may be made. A file that cannot be read leaves the
// duration and progress at 0; play requests still set the wish.
// Main thread only.
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Heavy/HeavyModules.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class MediaPlayback final : public QObject {
    Q_OBJECT
public:
    // Makes the engine for a file (the media module's by default).
    using EngineFactory =
        std::function<std::unique_ptr<Platform::MediaEngine>(const QUrl& url, bool loops, bool muted)>;
    // Runs `ready` once the engine may be made, on the main thread, and never
    // once `context` is gone.
    using WhenReady = std::function<void(QObject* context, std::function<void()> ready)>;

    // `scheduler` runs the progress ticks while playing. Without a factory the
    // media module's engine is made once the module is loaded; with one and
    // no `whenReady`, at once.
    MediaPlayback(const QString& path, Platform::Scheduler& scheduler, bool autoplay, bool muted, bool loops,
                  bool canMute, EngineFactory factory = {}, QObject* parent = nullptr, WhenReady whenReady = {});
    ~MediaPlayback() override;

    bool isPlaying() const { return m_isPlaying; }
    double progress() const { return m_progress; }
    void setProgress(double progress);
    double duration() const { return m_duration; }
    bool isMuted() const { return m_isMuted; }
    bool canMute() const { return m_canMute; }
    bool isLooping() const { return m_loops; }
    // The latest video frame, upright; null for audio and before the first one.
    const QImage& videoFrame() const { return m_frame; }

    void play();
    void pause();
    void togglePlayPause();
    void setWindowVisible(bool visible);
    void setContentVisible(bool visible);
    void beginScrub();
    void scrub(double fraction);
    void endScrub();
    void toggleMute();

    // Reads the position now, as the periodic observer does (tests drive it).
    void observeTime();

Q_SIGNALS:
    void isPlayingChanged(bool playing);
    void progressChanged(double progress);
    void isMutedChanged(bool muted);
    void durationChanged(double duration);
    void videoFrameChanged();

private:
    void attach(std::unique_ptr<Platform::MediaEngine> engine);
    void applyVisibilityRule();
    void runPendingSeek();
    void scheduleTick();
    void setPlaying(bool playing);

    std::unique_ptr<Platform::MediaEngine> m_engine;
    Platform::Scheduler& m_scheduler;
    bool m_loops = false;
    bool m_isPlaying = false;
    double m_progress = 0;
    double m_duration = 0;
    bool m_isMuted = false;
    bool m_canMute = false;
    bool m_isScrubbing = false;
    bool m_wasPlayingBeforeScrub = false;
    bool m_isSeekInProgress = false;
    std::optional<double> m_pendingSeekFraction;
    bool m_windowVisible = true;
    bool m_contentVisible = true;
    Platform::ScheduledAction m_tick;
    QImage m_frame;
};

// The remembered mute choice of video previews, under "preview.video.muted":
// muted when nothing is stored.
namespace VideoPreviewMutePreference {
bool isMuted(const Platform::UserDefaults& defaults);
void setMuted(bool muted, Platform::UserDefaults& defaults);
}  // namespace VideoPreviewMutePreference

}  // namespace NebrikShared
