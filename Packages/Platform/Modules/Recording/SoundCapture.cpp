#include "SoundCapture.h"

#include "Platform/Recording/RecordingModule.h"
#include "Platform/Recording/RecordingTiming.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <pulse/pulseaudio.h>
#include <vector>

namespace {

constexpr int kRate = Platform::Recording::kSampleRate;
constexpr int64_t kSecondNs = 1'000'000'000;
// How often the watch looks, and how long before it tries a gone server again.
constexpr pa_usec_t kWatchUs = 250'000;
constexpr int64_t kRetryNs = 500'000'000;
// After a reconnect, a source the recording had is waited for: the server may
// open its socket before its devices and defaults are set (PipeWire's session
// manager picks them a moment later). Without one, the server's default is
// followed, and taken as what is asked for once it changed or held this long.
constexpr int64_t kSettleNs = 5 * kSecondNs;
// No sound for this long makes the watch ask whether the server still answers,
// and a question unanswered for half as long means it is gone.
constexpr int64_t kQuietNs = kSecondNs;
constexpr int64_t kUnansweredNs = kSecondNs / 2;
// Sound up to this far ahead of the clock goes on at once.
constexpr int64_t kAheadFrames = kRate / 10;

using Platform::Recording::monotonicNs;

struct Locked {
    pa_threaded_mainloop* loop;
    explicit Locked(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
    ~Locked() { pa_threaded_mainloop_unlock(loop); }
};

void armTimer(pa_mainloop_api* api, pa_time_event* timer)
{
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), kWatchUs);
    api->time_restart(timer, &when);
}

void closeStream(pa_stream*& stream)
{
    if (!stream)
        return;
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
}

}  // namespace

SoundCapture::~SoundCapture()
{
    stop();
}

void SoundCapture::onRead(pa_stream* stream, size_t, void* userdata)
{
    auto* source = static_cast<Source*>(userdata);
    source->self->read(*source, stream);
}

void SoundCapture::read(Source& source, pa_stream* stream)
{
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        const int frames = int(bytes / (2 * sizeof(float)));
        // After a reconnect the sound is back once every source's asked-for
        // device has sent some; until then silence goes on.
        if (data && m_lost && m_watching && source.asked && !source.heard) {
            source.heard = true;
            bool all = true;
            for (const Source& other : m_sources)
                all &= !other.wanted || other.heard;
            if (all)
                comeBack();
        }
        // A hole in the stream says nothing of time: the clock finds the gap.
        if (data && !m_lost) {
            const int64_t now = monotonicNs();
            source.lastSampleNs = now;
            const int64_t position = source.clock.positionOf(frames, now, m_startNs.load());
            deliver(source, static_cast<const float*>(data), frames, position, now);
        }
        pa_stream_drop(stream);
    }
}

void SoundCapture::deliver(Source& source, const float* samples, int frames, int64_t position, int64_t nowNs)
{
    if (source.held.empty() && position + frames <= positionAt(nowNs) + kAheadFrames) {
        pass(source.index, samples, frames, position);
        return;
    }
    source.held.emplace_back(std::vector<float>(samples, samples + size_t(frames) * 2), position);
    releaseHeld(source, nowNs);
}

void SoundCapture::releaseHeld(Source& source, int64_t nowNs)
{
    const int64_t limit = positionAt(nowNs) + kAheadFrames;
    while (!source.held.empty()) {
        auto& [samples, position] = source.held.front();
        if (position >= limit)
            return;
        const int frames = int(samples.size() / 2);
        const int due = int(std::min<int64_t>(frames, limit - position));
        pass(source.index, samples.data(), due, position);
        if (due == frames) {
            source.held.pop_front();
            continue;
        }
        samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(due) * 2);
        position += due;
    }
}

void SoundCapture::onStreamState(pa_stream* stream, void* userdata)
{
    auto* source = static_cast<Source*>(userdata);
    SoundCapture* self = source->self;
    pa_threaded_mainloop_signal(self->m_loop, 0);
    if (!self->m_watching || stream != source->stream)
        return;
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        self->lose("its stream ended");
}

void SoundCapture::comeBack()
{
    // Every source records what was asked for again: its sound follows the
    // silence placed so far.
    const int64_t now = monotonicNs();
    fillSilence(now);
    for (Source& source : m_sources) {
        source.clock.restart();
        source.lastSampleNs = now;
        source.asked = source.heard = false;
    }
    m_lost = false;
    if (const auto gap = m_gaps.back(positionAt(now)))
        std::fprintf(stderr, "[Nebrik] sound server back at %.2f s of the recording: %.2f s of silence from %.2f s\n",
                     double(gap->to) / kRate, double(gap->to - gap->from) / kRate, double(gap->from) / kRate);
    if (m_presence)
        m_presence(true);
}

void SoundCapture::onContextState(pa_context* context, void* userdata)
{
    auto* self = static_cast<SoundCapture*>(userdata);
    pa_threaded_mainloop_signal(self->m_loop, 0);
    if (!self->m_watching || context != self->m_context)
        return;
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
        if (!self->m_lost)
            self->lose("its connection ended");
        // The watch drops the failed connection and tries again.
        return;
    }
    if (state != PA_CONTEXT_READY || !self->m_lost)
        return;
    // Connected again: the server's devices and defaults are followed as
    // they change until every source records what was asked for.
    self->m_reconnectedNs = monotonicNs();
    self->m_defaultsChanged = false;
    self->m_settleReviewed = false;
    pa_context_set_subscribe_callback(
        context,
        [](pa_context* c, pa_subscription_event_type_t type, uint32_t, void* data) {
            auto* capture = static_cast<SoundCapture*>(data);
            if (!capture->m_watching || c != capture->m_context || !capture->m_lost)
                return;
            if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER)
                capture->m_defaultsChanged = true;
            capture->review();
        },
        self);
    const auto mask =
        pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE);
    if (pa_operation* subscribed = pa_context_subscribe(context, mask, nullptr, nullptr))
        pa_operation_unref(subscribed);
    self->review();
}

void SoundCapture::review()
{
    if (!m_context || pa_context_get_state(m_context) != PA_CONTEXT_READY || !m_lost)
        return;
    // Answered in order: the defaults, then the sources; several reviews may
    // overlap, each list is taken with the newest defaults.
    pa_operation* server = pa_context_get_server_info(
        m_context,
        [](pa_context* c, const pa_server_info* info, void* userdata) {
            auto* self = static_cast<SoundCapture*>(userdata);
            if (!info || c != self->m_context)
                return;
            self->m_defaultSink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
            self->m_defaultSource = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
        },
        this);
    if (server)
        pa_operation_unref(server);
    pa_operation* sources = pa_context_get_source_info_list(
        m_context,
        [](pa_context* c, const pa_source_info* info, int eol, void* userdata) {
            auto* self = static_cast<SoundCapture*>(userdata);
            if (c != self->m_context)
                return;
            if (info && !eol) {
                self->m_listed.insert(QString::fromUtf8(info->name), info->monitor_of_sink != PA_INVALID_INDEX);
                return;
            }
            if (eol > 0)
                self->follow();
            self->m_listed.clear();
        },
        this);
    if (sources)
        pa_operation_unref(sources);
}

void SoundCapture::follow()
{
    if (!m_lost || !m_context)
        return;
    const bool settled = m_defaultsChanged || monotonicNs() - m_reconnectedNs >= kSettleNs;
    for (Source& source : m_sources) {
        if (!source.wanted)
            continue;
        // What the recording had, when the server has it again; else the
        // server's default (a monitor is no microphone).
        QString device = source.device;
        bool asked = m_listed.contains(device);
        if (!asked) {
            device = source.index == 0
                         ? (m_defaultSink.isEmpty() ? QString() : m_defaultSink + QStringLiteral(".monitor"))
                         : (m_listed.value(m_defaultSource, true) ? QString() : m_defaultSource);
            asked = settled && m_listed.contains(device);
        }
        if (source.stream && source.connectedTo == device) {
            source.asked = asked;
            continue;
        }
        closeStream(source.stream);
        source.connectedTo.clear();
        source.asked = source.heard = false;
        QString ignored;
        if (device.isEmpty() || !m_listed.contains(device) || !connectStream(source, device, &ignored))
            continue;
        pa_stream_set_state_callback(source.stream, &SoundCapture::onStreamState, &source);
        source.connectedTo = device;
        source.asked = asked;
    }
}

void SoundCapture::onTimer(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* userdata)
{
    auto* self = static_cast<SoundCapture*>(userdata);
    self->watch();
    armTimer(api, event);
}

void SoundCapture::pass(int source, const float* samples, int frames, int64_t position)
{
    if (m_sink)
        m_sink(source, samples, frames, position);
}

int64_t SoundCapture::positionAt(int64_t nowNs) const
{
    return (nowNs - m_startNs.load()) * kRate / kSecondNs;
}

void SoundCapture::fillSilence(int64_t nowNs)
{
    static const std::vector<float> silence(size_t(kRate / 10) * 2, 0.0f);
    const int64_t until = positionAt(nowNs);
    for (Source& source : m_sources) {
        if (!source.wanted)
            continue;
        int64_t at = std::max<int64_t>(source.clock.next().value_or(0), 0);
        while (at < until) {
            const int frames = int(std::min<int64_t>(until - at, kRate / 10));
            pass(source.index, silence.data(), frames, at);
            at += frames;
        }
        source.clock.filledTo(at);
    }
}

void SoundCapture::lose(const char* how)
{
    if (m_lost)
        return;
    const int64_t now = monotonicNs();
    m_lost = true;
    m_lostNs = now;
    m_nextAttemptNs = now + kRetryNs;
    // The silence starts where the sound ended: where the sources' sound
    // placed so far ends, which for a source that sent ahead of the clock
    // lies after this moment.
    std::optional<int64_t> ended;
    for (const Source& source : m_sources)
        if (source.wanted && source.clock.next())
            ended = std::min(ended.value_or(INT64_MAX), std::max<int64_t>(*source.clock.next(), 0));
    const int64_t from = ended.value_or(positionAt(now));
    m_gaps.lost(from);
    std::fprintf(stderr, "[Nebrik] sound server lost at %.2f s of the recording (its sound ended at %.2f s): %s\n",
                 double(positionAt(now)) / kRate, double(from) / kRate, how);
    if (m_presence)
        m_presence(false);
}

void SoundCapture::dropLink()
{
    for (Source& source : m_sources) {
        closeStream(source.stream);
        source.connectedTo.clear();
        source.asked = source.heard = false;
    }
    if (m_probe) {
        pa_operation_cancel(m_probe);
        pa_operation_unref(m_probe);
        m_probe = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    m_listed.clear();
}

void SoundCapture::reconnect()
{
    m_nextAttemptNs = monotonicNs() + kRetryNs;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Stikto recording");
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, &SoundCapture::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        dropLink();
}

void SoundCapture::watch()
{
    const int64_t now = monotonicNs();
    for (Source& source : m_sources)
        releaseHeld(source, now);
    if (m_lost) {
        // A connection that failed, or one that never came back in time, is
        // dropped; a new one is tried every half second.
        // A connection that is up waits for the server's devices instead.
        const bool failed = m_context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context));
        const bool stuck =
            m_context && pa_context_get_state(m_context) != PA_CONTEXT_READY && now >= m_nextAttemptNs + 4 * kRetryNs;
        if (failed || stuck)
            dropLink();
        bool streamFailed = false;
        for (const Source& source : m_sources)
            streamFailed |= source.stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(source.stream));
        if (streamFailed)
            dropLink();
        fillSilence(now);
        if (!m_context && now >= m_nextAttemptNs)
            reconnect();
        // A default that held still long enough is what the server settled on.
        if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY && !m_settleReviewed &&
            now - m_reconnectedNs >= kSettleNs) {
            m_settleReviewed = true;
            review();
        }
        return;
    }
    if (m_probe) {
        if (pa_operation_get_state(m_probe) != PA_OPERATION_RUNNING) {
            pa_operation_unref(m_probe);
            m_probe = nullptr;
        } else if (now - m_probeSentNs >= kUnansweredNs) {
            lose("it stopped answering");
            dropLink();
            fillSilence(now);
        }
        return;
    }
    if (now - m_probeSentNs < kQuietNs)
        return;
    for (const Source& source : m_sources) {
        if (!source.wanted || now - source.lastSampleNs < kQuietNs)
            continue;
        // No sound for a second: an idle source is quiet, a server that
        // stopped does not answer.
        m_probeSentNs = now;
        m_probe = pa_context_get_server_info(
            m_context, [](pa_context*, const pa_server_info*, void*) {}, nullptr);
        break;
    }
}

bool SoundCapture::connectStream(Source& source, const QString& device, QString* error)
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(kRate), 2};
    pa_stream* stream = pa_stream_new(m_context, source.index == 0 ? "system sound" : "microphone", &spec, nullptr);
    if (!stream) {
        *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        return false;
    }
    pa_stream_set_read_callback(stream, &SoundCapture::onRead, &source);
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = uint32_t(kRate / 100 * 2 * sizeof(float));  // 10 ms
    const QByteArray name = device.toUtf8();
    // Resampled by the server rather than the device reconfigured to 48 kHz:
    // a reconfiguration suspends the device and resumes it, and a null sink
    // (virtual and remote desktops have one) then renders two seconds ahead
    // at once, which its monitor hands over only once played, so the first
    // sound came two seconds late every time.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_VARIABLE_RATE);
    if (pa_stream_connect_record(stream, name.constData(), &attributes, flags) < 0) {
        *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        return false;
    }
    source.stream = stream;
    if (!m_waitsUntilRecording || m_watching)
        return true;
    pa_stream_set_state_callback(stream, &SoundCapture::onStreamState, &source);
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state)) {
            *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            closeStream(source.stream);
            return false;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    return true;
}

bool SoundCapture::start(bool system, bool microphone, int64_t startNs, Sink sink, QString* error)
{
    m_startNs = startNs;
    for (int i = 0; i < 2; ++i) {
        m_sources[i].self = this;
        m_sources[i].index = i;
        m_sources[i].wanted = false;
        m_sources[i].device.clear();
        m_sources[i].clock = Platform::Recording::SoundClock{};
    }
    m_sink = std::move(sink);
    m_loop = pa_threaded_mainloop_new();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Stikto recording");
    pa_context_set_state_callback(m_context, &SoundCapture::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(m_loop) < 0) {
        *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        m_unreachable = true;
        return false;
    }
    Locked lock(m_loop);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            *error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            m_unreachable = true;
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
        m_sources[0].device = names.sink + QStringLiteral(".monitor");
        if (!connectStream(m_sources[0], m_sources[0].device, error))
            return false;
        m_sources[0].wanted = true;
    }
    // The microphone is "authorised" when the server names a default source
    // that is no output's monitor: that would record the system sound again.
    if (microphone && m_microphoneDevice.isEmpty() && !names.source.isEmpty()) {
        struct Monitor {
            pa_threaded_mainloop* loop;
            bool is = false;
            bool done = false;
        } monitor{m_loop};
        const QByteArray name = names.source.toUtf8();
        pa_operation* asked = pa_context_get_source_info_by_name(
            m_context, name.constData(),
            [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
                auto* m = static_cast<Monitor*>(userdata);
                if (info)
                    m->is = info->monitor_of_sink != PA_INVALID_INDEX;
                if (eol || !info) {
                    m->done = true;
                    pa_threaded_mainloop_signal(m->loop, 0);
                }
            },
            &monitor);
        while (asked && !monitor.done && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
            pa_threaded_mainloop_wait(m_loop);
        if (asked)
            pa_operation_unref(asked);
        if (monitor.is)
            names.source.clear();
    }
    const QString microphoneSource = m_microphoneDevice.isEmpty() ? names.source : m_microphoneDevice;
    if (microphone && !microphoneSource.isEmpty()) {
        m_sources[1].device = microphoneSource;
        if (!connectStream(m_sources[1], microphoneSource, error))
            return false;
        m_sources[1].wanted = true;
    }
    // From here on a failure is a server gone away, not a failed start.
    const int64_t now = monotonicNs();
    for (Source& source : m_sources) {
        source.lastSampleNs = now;
        source.connectedTo = source.device;
        if (source.stream)
            pa_stream_set_state_callback(source.stream, &SoundCapture::onStreamState, &source);
    }
    m_watching = true;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), kWatchUs);
    m_timer = api->time_new(api, &when, &SoundCapture::onTimer, this);
    return true;
}

void SoundCapture::attach(Sink sink, Presence presence)
{
    if (!m_loop) {
        m_sink = std::move(sink);
        m_presence = std::move(presence);
        return;
    }
    Locked lock(m_loop);
    m_sink = std::move(sink);
    m_presence = std::move(presence);
    if (m_lost && m_presence)
        m_presence(false);
}

void SoundCapture::setStart(int64_t startNs)
{
    if (!m_loop) {
        m_startNs = startNs;
        return;
    }
    Locked lock(m_loop);
    const int64_t moved = (startNs - m_startNs.load()) * kRate / kSecondNs;
    m_startNs = startNs;
    // What was read so far keeps its time: only the count starts later.
    for (Source& source : m_sources) {
        source.clock.startMoved(moved);
        for (auto& held : source.held)
            held.second -= moved;
    }
}

void SoundCapture::stop()
{
    if (!m_loop)
        return;
    {
        Locked lock(m_loop);
        // Stopped while the server was gone: the silence reaches the end.
        if (m_lost)
            fillSilence(monotonicNs());
        if (m_timer)
            pa_threaded_mainloop_get_api(m_loop)->time_free(m_timer);
        m_timer = nullptr;
        m_watching = false;
        for (Source& source : m_sources)
            closeStream(source.stream);
        if (m_probe) {
            pa_operation_cancel(m_probe);
            pa_operation_unref(m_probe);
            m_probe = nullptr;
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
        }
    }
    pa_threaded_mainloop_stop(m_loop);
    if (m_context)
        pa_context_unref(m_context);
    m_context = nullptr;
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}
