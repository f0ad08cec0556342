#pragma once
// Records the system sound (the default sink's monitor) and the microphone (the
// default source) from PulseAudio as 48 kHz stereo float, and times each block
// by its sample count from the source's earliest arrival: reading clocks at
// "now − latency" is off by more than half a second, and an idle monitor sends
// almost nothing, so gaps are found by the clock and filled with silence.
// PulseAudio converts whatever the source delivers (any sample format, channel
// count and rate) once into that format. Every sample delivered is kept; what
// a source hands over ahead of its time (PulseAudio's sine source gives two
// seconds at once) is held back until the clock reaches it, so that the
// recording's length keeps to the wall clock, and what is still held at the
// stop lies after the recording's end.
//
// A sound server that goes away while recording (its connection or a stream
// fails, or it stops answering while no sound comes) is watched for: its
// sources' sound goes on as silence at the pace of the clock, the connection
// is made again every half second, and once the server records again its
// sound follows the silence. A server that comes back may open its socket
// before its devices and defaults are set: the sources follow its change
// events until each records the device it had (names outlive a restart), or
// the default the server settled on, and the sound is back once those sent.
#include "Platform/Recording/SoundClock.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

class SoundCapture {
public:
    // Samples of source 0 (system) or 1 (microphone), the first at `position`
    // (samples since the recording's start). On PulseAudio's thread.
    using Sink = std::function<void(int source, const float* samples, int frames, int64_t position)>;
    // False when the sound server went away, true once it records again. On
    // PulseAudio's thread.
    using Presence = std::function<void(bool present)>;

    SoundCapture() = default;
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    // Connects and starts the wanted sources; `startNs` is the recording's
    // start on the monotonic clock. The microphone is left out when the server
    // names no default source. The reason on failure.
    bool start(bool system, bool microphone, int64_t startNs, Sink sink, QString* error);
    bool hasMicrophone() const { return m_sources[1].wanted; }
    // After a failed start: no sound server answered.
    bool serverUnreachable() const { return m_unreachable; }
    // Before start: the microphone is this source rather than the default one.
    void setMicrophoneDevice(const QString& name) { m_microphoneDevice = name; }
    // Before start: start answers only once each stream records, so that a
    // source the server refuses (a missing monitor) fails the start.
    void setWaitsUntilRecording(bool waits) { m_waitsUntilRecording = waits; }
    // Before start: told when the server goes away and comes back.
    void setPresence(Presence presence) { m_presence = std::move(presence); }
    // After start: samples and presence go to these from now on; what came
    // before went nowhere. A server lost meanwhile is told at once.
    void attach(Sink sink, Presence presence);
    // Moves the recording's start (before any sample is kept).
    void setStart(int64_t startNs);
    void stop();

private:
    struct Source {
        SoundCapture* self = nullptr;
        int index = 0;
        bool wanted = false;
        pa_stream* stream = nullptr;
        Platform::Recording::SoundClock clock;
        int64_t lastSampleNs = 0;
        // The device asked for at the start, and the one its stream records.
        QString device;
        QString connectedTo;
        // After a reconnect: the stream records what is asked for, and sound
        // came from it (PulseAudio's thread only).
        bool asked = false;
        bool heard = false;
        // Blocks ahead of the clock, in order, and where each starts.
        std::deque<std::pair<std::vector<float>, int64_t>> held;
    };

    static void onRead(pa_stream* stream, size_t bytes, void* userdata);
    static void onStreamState(pa_stream* stream, void* userdata);
    static void onContextState(pa_context* context, void* userdata);
    static void onTimer(pa_mainloop_api* api, pa_time_event* event, const timeval* when, void* userdata);
    void read(Source& source, pa_stream* stream);
    bool connectStream(Source& source, const QString& device, QString* error);
    // On PulseAudio's thread, its lock held.
    void watch();
    void lose(const char* how);
    void dropLink();
    void reconnect();
    // Asks the server for its defaults and sources, then follows them.
    void review();
    void follow();
    void comeBack();
    void fillSilence(int64_t nowNs);
    // Hands the block on, or holds back what lies ahead of the clock.
    void deliver(Source& source, const float* samples, int frames, int64_t position, int64_t nowNs);
    void releaseHeld(Source& source, int64_t nowNs);
    int64_t positionAt(int64_t nowNs) const;
    void pass(int source, const float* samples, int frames, int64_t position);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    Source m_sources[2];
    std::atomic<int64_t> m_startNs{0};
    Sink m_sink;
    Presence m_presence;
    QString m_microphoneDevice;
    bool m_waitsUntilRecording = false;
    bool m_unreachable = false;
    // The watch, from a successful start to stop: PulseAudio's thread only.
    bool m_watching = false;
    bool m_lost = false;
    int64_t m_lostNs = 0;
    int64_t m_nextAttemptNs = 0;
    pa_time_event* m_timer = nullptr;
    pa_operation* m_probe = nullptr;
    int64_t m_probeSentNs = 0;
    Platform::Recording::SoundGaps m_gaps;
    // Since the last reconnect: when, whether the server's defaults changed,
    // what they are, and the sources listed (whether each is a monitor).
    int64_t m_reconnectedNs = 0;
    bool m_defaultsChanged = false;
    bool m_settleReviewed = false;
    QString m_defaultSink;
    QString m_defaultSource;
    QHash<QString, bool> m_listed;
};
