#pragma once
// One screen recording in the module: a grabbing thread takes the source
// rectangle at each frame slot into a pool of frames, an encoding thread
// writes them, and PulseAudio's thread writes the sound.
#include "MovieWriter.h"
#include "Platform/Recording/RecordingModule.h"
#include "Platform/Recording/RecordingTiming.h"
#include "Platform/X11/X11RectGrabber.h"
#include "SoundCapture.h"

#include <QRect>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The sound of a recording, opened when it is armed (or at its start), and
// how opening it went.
struct OpenedSound {
    // Opens the sources asked for; a source that fails is kept as a failure.
    static std::unique_ptr<OpenedSound> open(bool systemAudio, bool microphone);

    SoundCapture capture;
    bool systemAudio = false;
    bool microphone = false;
    bool started = false;
    // The server did not answer at all.
    bool unreachable = false;
    QString error;
};

class CaptureSession {
public:
    using Settings = Platform::Recording::CaptureSettings;

    static std::unique_ptr<CaptureSession> start(const Settings& settings, QString* error);
    ~CaptureSession();

    void updateSourceRect(const QRect& rect);
    void setLeftOutWindows(const QList<QPair<uint32_t, QRect>>& windows);
    void pause();
    void resume();
    Platform::Recording::WriterOutcome stop(Platform::Recording::WriterCounts* counts, QString* error);
    void cancel();

private:
    struct Slot {
        std::vector<uint8_t> pixels;
        int64_t number = 0;
    };

    CaptureSession() = default;
    bool begin(const Settings& settings, QString* error);
    void grabLoop();
    void encodeLoop();
    void halt();
    // Looks at the room left on the movie's disk every quarter second (encoding
    // thread); tells the owner once when writing failed.
    void watchRoom(int64_t& lastLookNs);
    void tellWriteError();
    // The frame slot of this moment (1/fps s each since the start).
    int64_t currentSlot() const;

    Settings m_settings;
    std::unique_ptr<MovieWriter> m_writer;
    std::atomic<MovieWriter*> m_liveWriter{nullptr};
    // None without sound, or when it could not be opened.
    std::unique_ptr<OpenedSound> m_sound;
    Platform::X11RectGrabber m_grabber;
    std::thread m_grabThread;
    std::thread m_encodeThread;
    int64_t m_startNs = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Slot> m_pool;
    std::vector<int> m_free;
    std::deque<int> m_full;
    QRect m_sourceRect;
    std::vector<std::pair<uint32_t, QRect>> m_leftOut;
    std::vector<uint32_t> m_onlyWindows;
    bool m_stopping = false;
    bool m_grabDone = false;
    std::atomic<bool> m_paused{false};
    std::atomic<int64_t> m_pausedAt{0};
    std::atomic<bool> m_forceFrame{true};
    std::atomic<int64_t> m_dropped{0};
    std::atomic<int64_t> m_grabNs{0};
    std::atomic<int64_t> m_grabs{0};
    std::atomic<bool> m_errorTold{false};
    // The sound's end (samples since the start), once stopped.
    std::atomic<int64_t> m_soundEnd{INT64_MAX};
    bool m_soundMissing = false;

public:
    bool hasMicrophone = false;

private:
    Platform::Recording::AudioLevelThrottle m_levels;
    std::mutex m_levelMutex;
};
