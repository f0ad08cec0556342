#pragma once
// Records the system sound (the default sink's monitor) and the microphone (the
// default source) from PulseAudio as 48 kHz stereo float, and times each block
// by its sample count from the source's earliest arrival: reading clocks at
// "now − latency" is off by more than half a second, and an idle monitor sends
// almost nothing, so gaps are found by the clock and filled with silence.
#include "Platform/Recording/RecordingTiming.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

class SoundCapture {
public:
    // Samples of source 0 (system) or 1 (microphone), the first at `position`
    // (samples since the recording's start). On PulseAudio's thread.
    using Sink = std::function<void(int source, const float* samples, int frames, int64_t position)>;

    SoundCapture() = default;
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    // Connects and starts the wanted sources; `startNs` is the recording's
    // start on the monotonic clock. The microphone is left out when the server
    // names no default source. The reason on failure.
    bool start(bool system, bool microphone, int64_t startNs, Sink sink, QString* error);
    bool hasMicrophone() const { return m_streams[1] != nullptr; }
    // Before start: the microphone is this source rather than the default one.
    void setMicrophoneDevice(const QString& name) { m_microphoneDevice = name; }
    // Before start: start answers only once each stream records, so that a
    // source the server refuses (a missing monitor) fails the start.
    void setWaitsUntilRecording(bool waits) { m_waitsUntilRecording = waits; }
    // Moves the recording's start (before any sample is kept).
    void setStart(int64_t startNs) { m_startNs = startNs; }
    void stop();

private:
    static void onRead(pa_stream* stream, size_t bytes, void* userdata);
    void read(int source, pa_stream* stream);
    bool connectStream(int source, const QString& device, QString* error);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_streams[2] = {nullptr, nullptr};
    Platform::Recording::SoundClock m_clocks[2];
    struct Reader {
        SoundCapture* self;
        int source;
    } m_readers[2] = {{this, 0}, {this, 1}};
    std::atomic<int64_t> m_startNs{0};
    Sink m_sink;
    QString m_microphoneDevice;
    bool m_waitsUntilRecording = false;
};
