#include "AudioMovie.h"

#include "MovieFiles.h"
#include "Platform/Recording/RecordingTiming.h"
#include "SoundCapture.h"

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pulse/pulseaudio.h>
#include <sys/file.h>
#include <unistd.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

using namespace RecordingSupport;
namespace R = Platform::Recording;

namespace {

constexpr int kBlock = 1024;

}  // namespace

std::unique_ptr<AudioMovie> AudioMovie::create(const R::AudioMovieSettings& settings, QString* error)
{
    std::unique_ptr<AudioMovie> movie(new AudioMovie);
    if (!movie->open(settings, error)) {
        movie->cancel();
        return nullptr;
    }
    return movie;
}

AudioMovie::~AudioMovie()
{
    close();
}

bool AudioMovie::open(const R::AudioMovieSettings& settings, QString* error)
{
    m_settings = settings;
    m_lock = createLocked(settings.path, error);
    if (m_lock < 0)
        return false;
    if (settings.tracks < 1 || settings.channels < 1 || settings.channels > 2) {
        *error = QStringLiteral("Could not configure the video writer");
        return false;
    }
    if (!MovieFiles::openOutput(m_output, "mov", settings.path, error))
        return false;
    for (int i = 0; i < settings.tracks; ++i) {
        auto track = std::make_unique<Track>();
        if (!openAacEncoder(track->encoder, settings.bitRate, error, settings.channels))
            return false;
        track->stream = avformat_new_stream(m_output.context, nullptr);
        if (!track->stream || avcodec_parameters_from_context(track->stream->codecpar, track->encoder.context) < 0) {
            *error = QStringLiteral("Could not configure the video writer");
            return false;
        }
        track->stream->time_base = track->encoder.context->time_base;
        m_tracks.push_back(std::move(track));
    }
    AVDictionary* options = nullptr;
    // A fragment every 2 s: a crash keeps all but the last.
    av_dict_set(&options, "movflags", "+empty_moov", 0);
    av_dict_set(&options, "frag_duration", "2000000", 0);
    const int code = avformat_write_header(m_output.context, &options);
    av_dict_free(&options);
    if (code < 0) {
        *error = errorText(code);
        return false;
    }
    return true;
}

void AudioMovie::fail(const QString& text)
{
    if (m_error.isEmpty())
        m_error = text;
}

bool AudioMovie::write(Track& track, AVFrame* frame)
{
    QString error;
    if (encodeInto(track.encoder.context, track.stream, frame, m_output.context, &error))
        return true;
    fail(error);
    return false;
}

bool AudioMovie::encode(Track& track, bool flush)
{
    const int channels = m_settings.channels;
    size_t offset = 0;
    const size_t total = track.pending.size() / 2;
    bool ok = true;
    while (ok && m_error.isEmpty() && (total - offset >= kBlock || (flush && total > offset))) {
        const int count = int(std::min<size_t>(kBlock, total - offset));
        Frame frame;
        frame.frame->nb_samples = count;
        frame.frame->format = AV_SAMPLE_FMT_FLTP;
        frame.frame->sample_rate = R::kSampleRate;
        av_channel_layout_default(&frame.frame->ch_layout, channels);
        if (av_frame_get_buffer(frame.frame, 0) < 0) {
            fail(QStringLiteral("out of memory"));
            return false;
        }
        const float* in = track.pending.data() + offset * 2;
        auto* left = reinterpret_cast<float*>(frame.frame->data[0]);
        if (channels == 1) {
            for (int i = 0; i < count; ++i)
                left[i] = 0.5f * (in[2 * i] + in[2 * i + 1]);
        } else {
            auto* right = reinterpret_cast<float*>(frame.frame->data[1]);
            for (int i = 0; i < count; ++i) {
                left[i] = in[2 * i];
                right[i] = in[2 * i + 1];
            }
        }
        frame.frame->pts = track.pendingStart;
        ok = write(track, frame.frame);
        offset += size_t(count);
        track.pendingStart += count;
    }
    track.pending.erase(track.pending.begin(), track.pending.begin() + std::ptrdiff_t(offset * 2));
    if (flush && ok && m_error.isEmpty())
        ok = write(track, nullptr);
    return ok && m_error.isEmpty();
}

bool AudioMovie::append(int track, const float* samples, int frames, int64_t position)
{
    if (track < 0 || track >= int(m_tracks.size()) || frames <= 0 || m_closed || !m_error.isEmpty())
        return false;
    Track& t = *m_tracks[size_t(track)];
    placeStereo(t.pending, t.pendingStart, samples, frames, std::max<int64_t>(position, 0));
    return encode(t, false);
}

bool AudioMovie::finish(QString* error)
{
    if (m_error.isEmpty())
        for (auto& track : m_tracks)
            encode(*track, true);
    if (m_error.isEmpty()) {
        const int code = av_write_trailer(m_output.context);
        avio_flush(m_output.context->pb);
        if (code < 0 || m_output.context->pb->error < 0)
            fail(errorText(code < 0 ? code : m_output.context->pb->error));
        else if (::fsync(m_lock) != 0)
            fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    close();
    if (!m_error.isEmpty()) {
        *error = m_error;
        return false;
    }
    return true;
}

void AudioMovie::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_output.context && m_output.context->pb)
        avio_closep(&m_output.context->pb);
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

void AudioMovie::cancel()
{
    const bool created = m_lock >= 0 || m_closed;
    close();
    if (created)
        QFile::remove(m_settings.path);
}

namespace AudioMovieFiles {

R::SoundServerInfo soundServerInfo()
{
    R::SoundServerInfo info;
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Stikto sound sources");
    const auto failed = [&] {
        info.error = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        info.unreachable = true;
        pa_context_unref(context);
        pa_mainloop_free(loop);
        return info;
    };
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return failed();
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state))
            return failed();
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
            return failed();
    }
    int pending = 2;
    struct Query {
        R::SoundServerInfo* info;
        int* pending;
    } query{&info, &pending};
    pa_operation* server = pa_context_get_server_info(
        context,
        [](pa_context*, const pa_server_info* server, void* userdata) {
            auto* q = static_cast<Query*>(userdata);
            if (server) {
                q->info->defaultSink = QString::fromUtf8(server->default_sink_name ? server->default_sink_name : "");
                q->info->defaultSource =
                    QString::fromUtf8(server->default_source_name ? server->default_source_name : "");
            }
            --*q->pending;
        },
        &query);
    pa_operation* sources = pa_context_get_source_info_list(
        context,
        [](pa_context*, const pa_source_info* source, int eol, void* userdata) {
            auto* q = static_cast<Query*>(userdata);
            if (eol) {
                --*q->pending;
                return;
            }
            if (source)
                q->info->sources.append({QString::fromUtf8(source->name),
                                         QString::fromUtf8(source->description ? source->description : source->name),
                                         source->monitor_of_sink != PA_INVALID_INDEX});
        },
        &query);
    while (server && sources && pending > 0 && pa_context_get_state(context) == PA_CONTEXT_READY)
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
            break;
    if (server)
        pa_operation_unref(server);
    if (sources)
        pa_operation_unref(sources);
    if (pending > 0)
        info.error = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return info;
}

R::AudioFinalizeOutcome finalize(const QString& source, const QString& destination, int64_t mixBitRate, int* tracks,
                                 QString* error)
{
    int sounds = 0;
    {
        Input input;
        if (!openInput(input, source, error))
            return R::AudioFinalizeOutcome::failed;
        for (unsigned i = 0; i < input.context->nb_streams; ++i)
            if (input.context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                ++sounds;
    }
    if (tracks)
        *tracks = sounds;
    if (sounds == 0)
        return R::AudioFinalizeOutcome::noAudio;
    if (sounds == 1)
        return MovieFiles::remux(source, destination, "ipod", error) ? R::AudioFinalizeOutcome::written
                                                                     : R::AudioFinalizeOutcome::failed;
    switch (MovieFiles::mixSoundOnly(source, destination, "ipod", mixBitRate, error)) {
    case R::MixOutcome::mixed: return R::AudioFinalizeOutcome::written;
    case R::MixOutcome::unchanged: *error = QStringLiteral("the movie holds more than sound"); break;
    case R::MixOutcome::failed: break;
    }
    return R::AudioFinalizeOutcome::failed;
}

}  // namespace AudioMovieFiles

namespace {

using Platform::Recording::monotonicNs;

void* soundInputStart(const R::SoundInputSettings& settings, QString* error)
{
    auto capture = std::make_unique<SoundCapture>();
    capture->setWaitsUntilRecording(true);
    if (!settings.systemSound)
        capture->setMicrophoneDevice(settings.device);
    capture->setPresence(settings.onPresence);
    auto sink = [onSamples = settings.onSamples](int, const float* samples, int frames, int64_t position) {
        if (onSamples)
            onSamples(samples, frames, position);
    };
    const int64_t start = settings.startNs > 0 ? settings.startNs : monotonicNs();
    if (!capture->start(settings.systemSound, !settings.systemSound, start, sink, error))
        return nullptr;
    if (!settings.systemSound && !capture->hasMicrophone()) {
        *error = QStringLiteral("the sound server has no microphone");
        return nullptr;
    }
    return capture.release();
}

void soundInputStop(void* input)
{
    std::unique_ptr<SoundCapture> owned(static_cast<SoundCapture*>(input));
    owned->stop();
}

void* audioMovieCreate(const R::AudioMovieSettings& settings, QString* error)
{
    return AudioMovie::create(settings, error).release();
}

bool audioMovieAppend(void* movie, int track, const float* samples, int frames, int64_t position)
{
    return static_cast<AudioMovie*>(movie)->append(track, samples, frames, position);
}

bool audioMovieFinish(void* movie, QString* error)
{
    std::unique_ptr<AudioMovie> owned(static_cast<AudioMovie*>(movie));
    return owned->finish(error);
}

void audioMovieCancel(void* movie)
{
    std::unique_ptr<AudioMovie> owned(static_cast<AudioMovie*>(movie));
    owned->cancel();
}

constexpr R::AudioModuleEntryPoints kAudioEntryPoints{
    R::kAudioModuleVersion,    AudioMovieFiles::soundServerInfo,
    soundInputStart,           soundInputStop,
    audioMovieCreate,          audioMovieAppend,
    audioMovieFinish,          audioMovieCancel,
    AudioMovieFiles::finalize,
};

}  // namespace

extern "C" Q_DECL_EXPORT const R::AudioModuleEntryPoints* stiktoAudioRecordingEntryPoints()
{
    av_log_set_level(AV_LOG_ERROR);
    return &kAudioEntryPoints;
}
