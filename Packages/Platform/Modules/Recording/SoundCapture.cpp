#include "SoundCapture.h"

#include "Platform/Recording/RecordingModule.h"

#include <algorithm>
#include <ctime>
#include <pulse/pulseaudio.h>
#include <vector>

namespace {

constexpr int kRate = Platform::Recording::kSampleRate;

int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Locked {
    pa_threaded_mainloop* loop;
    explicit Locked(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
    ~Locked() { pa_threaded_mainloop_unlock(loop); }
};

}  // namespace

SoundCapture::~SoundCapture()
{
    stop();
}

void SoundCapture::onRead(pa_stream* stream, size_t, void* userdata)
{
    auto* reader = static_cast<Reader*>(userdata);
    reader->self->read(reader->source, stream);
}

void SoundCapture::read(int source, pa_stream* stream)
{
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        const int frames = int(bytes / (2 * sizeof(float)));
        // A hole in the stream says nothing of time: the clock finds the gap.
        if (data) {
            const int64_t position = m_clocks[source].positionOf(frames, monotonicNs(), m_startNs.load());
            m_sink(source, static_cast<const float*>(data), frames, position);
        }
        pa_stream_drop(stream);
    }
}

bool SoundCapture::connectStream(int source, const QString& device, QString* error)
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(kRate), 2};
    pa_stream* stream = pa_stream_new(m_context, source == 0 ? "system sound" : "microphone", &spec, nullptr);
    if (!stream) {
        *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        return false;
    }
    pa_stream_set_read_callback(stream, &SoundCapture::onRead, &m_readers[source]);
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = uint32_t(kRate / 100 * 2 * sizeof(float));  // 10 ms
    const QByteArray name = device.toUtf8();
    if (pa_stream_connect_record(stream, name.constData(), &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
        *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        pa_stream_unref(stream);
        return false;
    }
    m_streams[source] = stream;
    if (!m_waitsUntilRecording)
        return true;
    pa_stream_set_state_callback(
        stream,
        [](pa_stream*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); },
        m_loop);
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state)) {
            *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_unref(stream);
            m_streams[source] = nullptr;
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    return true;
}

bool SoundCapture::start(bool system, bool microphone, int64_t startNs, Sink sink, QString* error)
{
    m_startNs = startNs;
    for (auto& clock : m_clocks)
        clock = Platform::Recording::SoundClock{};
    m_sink = std::move(sink);
    m_loop = pa_threaded_mainloop_new();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Stikto recording");
    pa_context_set_state_callback(
        m_context,
        [](pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); },
        m_loop);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(m_loop) < 0) {
        *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        return false;
    }
    Locked lock(m_loop);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    struct Names {
        pa_threaded_mainloop* loop;
        QString sink, source;
        bool done = false;
    } names{m_loop, {}, {}, false};
    pa_operation* operation = pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* userdata) {
            auto* n = static_cast<Names*>(userdata);
            if (info) {
                n->sink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
                n->source = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
            }
            n->done = true;
            pa_threaded_mainloop_signal(n->loop, 0);
        },
        &names);
    while (operation && !names.done)
        pa_threaded_mainloop_wait(m_loop);
    if (operation)
        pa_operation_unref(operation);
    if (system) {
        if (names.sink.isEmpty()) {
            *error = QStringLiteral("the sound server has no default output");
            return false;
        }
        if (!connectStream(0, names.sink + QStringLiteral(".monitor"), error))
            return false;
    }
    // The microphone is "authorised" when the server names a default source.
    const QString microphoneSource = m_microphoneDevice.isEmpty() ? names.source : m_microphoneDevice;
    if (microphone && !microphoneSource.isEmpty() && !connectStream(1, microphoneSource, error))
        return false;
    return true;
}

void SoundCapture::stop()
{
    if (!m_loop)
        return;
    {
        Locked lock(m_loop);
        for (pa_stream*& stream : m_streams) {
            if (stream) {
                pa_stream_set_read_callback(stream, nullptr, nullptr);
                pa_stream_disconnect(stream);
                pa_stream_unref(stream);
                stream = nullptr;
            }
        }
        if (m_context)
            pa_context_disconnect(m_context);
    }
    pa_threaded_mainloop_stop(m_loop);
    if (m_context)
        pa_context_unref(m_context);
    m_context = nullptr;
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}
