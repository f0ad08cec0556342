// The playback module: QtMultimedia with its FFmpeg backend. Built as a shared
// module of its own and opened by the first audio or video sticker, so
// QtMultimedia is not loaded at launch.
#include "Platform/Heavy/HeavyModules.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtGlobal>
#include <cmath>

namespace {

class QtMediaEngine final : public QObject, public Platform::MediaEngine {
public:
    QtMediaEngine(const QUrl& url, bool loops, bool muted)
    {
        // Qt 6.4's FFmpeg backend crashes writing sound to an output that could
        // not open (no sound server): without a device the file plays silently.
        if (!QMediaDevices::defaultAudioOutput().isNull())
            m_player.setAudioOutput(&m_audio);
        m_player.setVideoSink(&m_sink);
        m_audio.setMuted(muted);
        if (loops)
            m_player.setLoops(QMediaPlayer::Infinite);
        // Frames are handed on as images so that the sticker paints them itself,
        // scaled and clipped like any picture, without a native child window.
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (onVideoFrame && frame.isValid())
                onVideoFrame(frame.toImage());
        });
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this, loops](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && !loops && onEnd)
                onEnd();
            if (status == QMediaPlayer::InvalidMedia && onFailure)
                onFailure();
        });
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError && onFailure)
                onFailure();
        });
        connect(&m_player, &QMediaPlayer::durationChanged, this, [this] {
            if (onDurationChanged)
                onDurationChanged();
        });
        m_player.setSource(url);
    }

    ~QtMediaEngine() override
    {
        onEnd = nullptr;
        onFailure = nullptr;
        onVideoFrame = nullptr;
        onDurationChanged = nullptr;
        m_player.stop();
    }

    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    bool isRunning() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    void setMuted(bool muted) override { m_audio.setMuted(muted); }

    void seek(double seconds, std::function<void()> completion) override
    {
        if (std::isfinite(seconds))
            m_player.setPosition(qint64(std::llround(std::max(0.0, seconds) * 1000)));
        // The player takes a position at once; its frame follows on its own.
        const QPointer<QObject> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, completion = std::move(completion)] {
                if (self && completion)
                    completion();
            },
            Qt::QueuedConnection);
    }

    double duration() const override { return double(m_player.duration()) / 1000.0; }
    double position() const override { return double(m_player.position()) / 1000.0; }
    bool hasItem() const override { return !m_player.source().isEmpty(); }

private:
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QVideoSink m_sink;
};

class MediaModuleImpl final : public Platform::MediaModule {
public:
    std::unique_ptr<Platform::MediaEngine> createEngine(const QUrl& url, bool loops, bool muted) override
    {
        return std::make_unique<QtMediaEngine>(url, loops, muted);
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT Platform::MediaModule* stiktoModuleInstance()
{
    // Qt picks its media backend when the first player is made. The GStreamer
    // backend hangs without its plugins; FFmpeg needs nothing beyond its
    // libraries. A backend the person chose in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    static MediaModuleImpl module;
    return &module;
}
