#include "MovieWriter.h"

#include "Platform/Recording/RecordingTiming.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/time.h>
}

using namespace RecordingSupport;
namespace R = Platform::Recording;

namespace {

constexpr int kAudioBlock = 1024;
// Sound held while a resume waits for its first frame, at most.
constexpr int64_t kMaximumHeld = 2 * R::kSampleRate;

}  // namespace

std::unique_ptr<MovieWriter> MovieWriter::create(const Settings& settings, QString* error)
{
    std::unique_ptr<MovieWriter> writer(new MovieWriter);
    if (!writer->open(settings, error)) {
        writer->cancel();
        return nullptr;
    }
    return writer;
}

MovieWriter::~MovieWriter()
{
    closeFile();
    sws_freeContext(m_scaler);
}

int MovieWriter::writeCallback(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<MovieWriter*>(opaque);
    int allowed = size;
    if (self->m_settings.writeLimit > 0)
        allowed = int(std::max<int64_t>(0, std::min<int64_t>(size, self->m_settings.writeLimit - self->m_written)));
    int done = 0;
    while (done < allowed) {
        const ssize_t put = ::write(self->m_fd, buffer + done, size_t(allowed - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            self->m_writeErrno = errno;
            return AVERROR(errno);
        }
        done += int(put);
    }
    self->m_written += done;
    if (done < size) {
        self->m_writeErrno = ENOSPC;
        return AVERROR(ENOSPC);
    }
    return size;
}

int64_t MovieWriter::seekCallback(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<MovieWriter*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(self->m_fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(self->m_fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

bool MovieWriter::open(const Settings& settings, QString* error)
{
    m_settings = settings;
    m_fps = R::clampedFps(settings.fps);
    m_timeline = R::PauseTimeline(m_fps, m_fps);
    m_fd = createLocked(settings.path, error);
    if (m_fd < 0)
        return false;
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 || settings.height % 2) {
        *error = QStringLiteral("invalid frame size");
        return false;
    }
    if (avformat_alloc_output_context2(&m_output.context, nullptr, "mov", nullptr) < 0 || !m_output.context) {
        *error = QStringLiteral("no QuickTime muxer");
        return false;
    }
    constexpr int kBufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    m_io = avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &MovieWriter::writeCallback,
                              &MovieWriter::seekCallback);
    m_output.context->pb = m_io;
    m_output.context->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_FLUSH_PACKETS;
    m_output.context->flush_packets = 1;
    if (!addVideo(error))
        return false;
    if (settings.systemAudio) {
        m_audio.push_back(std::make_unique<AudioTrack>());
        if (!addAudio(*m_audio.back(), error))
            return false;
        m_trackOf[0] = int(m_audio.size()) - 1;
    }
    if (settings.microphone) {
        m_audio.push_back(std::make_unique<AudioTrack>());
        if (!addAudio(*m_audio.back(), error))
            return false;
        m_trackOf[1] = int(m_audio.size()) - 1;
    }
    AVDictionary* options = nullptr;
    // A fragment every key frame (every 2 s): a crash keeps all but the last.
    av_dict_set(&options, "movflags", "+empty_moov+frag_keyframe", 0);
    av_dict_set(&options, "frag_duration", "2000000", 0);
    const int code = avformat_write_header(m_output.context, &options);
    av_dict_free(&options);
    if (code < 0) {
        *error = errorText(code);
        return false;
    }
    return true;
}

bool MovieWriter::checkRoom()
{
    std::lock_guard lock(m_mutex);
    if (!m_error.isEmpty())
        return false;
    struct statvfs fs {};
    // A file system that counts no blocks at all (some FUSE ones) says nothing of its room.
    if (m_closed || m_fd < 0 || ::fstatvfs(m_fd, &fs) != 0 || fs.f_blocks == 0)
        return true;
    if (uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize) >= R::leastRoom)
        return true;
    m_writeErrno = ENOSPC;
    fail({});
    return false;
}

bool MovieWriter::openVideoEncoder(const QString& preset, Codec& codec, QString* error) const
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder) {
        *error = QStringLiteral("no H.264 encoder");
        return false;
    }
    codec.context = avcodec_alloc_context3(encoder);
    AVCodecContext* c = codec.context;
    c->width = m_settings.width;
    c->height = m_settings.height;
    c->time_base = AVRational{1, m_fps};
    c->framerate = AVRational{m_fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->bit_rate = R::bitrate(m_settings.width, m_settings.height, m_fps);
    c->gop_size = 2 * m_fps;
    c->max_b_frames = 0;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", preset.toUtf8().constData(), 0);
    av_opt_set(c->priv_data, "profile", "high", 0);
    // Everything the stream's headers say is fixed, so that the encoder can
    // change speed mid-recording with the movie's one set of headers staying
    // true: entropy coder, 8x8 transform, one reference, no weighted prediction.
    av_opt_set(c->priv_data, "x264-params", "cabac=1:8x8dct=1:ref=1:weightp=0", 0);
    const int code = avcodec_open2(c, encoder, nullptr);
    if (code < 0) {
        *error = QStringLiteral("H.264 encoder: ") + errorText(code);
        return false;
    }
    return true;
}

bool MovieWriter::addVideo(QString* error)
{
    if (!openVideoEncoder(m_settings.preset, m_video, error))
        return false;
    AVCodecContext* c = m_video.context;
    m_videoStream = avformat_new_stream(m_output.context, nullptr);
    if (!m_videoStream || avcodec_parameters_from_context(m_videoStream->codecpar, c) < 0) {
        *error = QStringLiteral("Could not configure the video writer");
        return false;
    }
    m_videoStream->time_base = c->time_base;
    m_scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, AV_PIX_FMT_YUV420P,
                              SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    m_frame.frame->format = AV_PIX_FMT_YUV420P;
    m_frame.frame->width = c->width;
    m_frame.frame->height = c->height;
    const int code = av_frame_get_buffer(m_frame.frame, 0);
    if (!m_scaler || code < 0) {
        *error = QStringLiteral("Could not configure the video writer");
        return false;
    }
    return true;
}

bool MovieWriter::addAudio(AudioTrack& track, QString* error)
{
    if (!openAacEncoder(track.encoder, R::kAudioBitRate, error))
        return false;
    track.stream = avformat_new_stream(m_output.context, nullptr);
    if (!track.stream || avcodec_parameters_from_context(track.stream->codecpar, track.encoder.context) < 0) {
        *error = QStringLiteral("Could not configure the video writer");
        return false;
    }
    track.stream->time_base = track.encoder.context->time_base;
    return true;
}

void MovieWriter::fail(const QString& text)
{
    if (!m_error.isEmpty())
        return;
    m_error = m_writeErrno ? QString::fromLocal8Bit(std::strerror(m_writeErrno)) : text;
}

bool MovieWriter::encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame)
{
    QString error;
    if (encodeInto(encoder, stream, frame, m_output.context, &error))
        return true;
    fail(error);
    return false;
}

bool MovieWriter::encodeVideo(AVFrame* frame)
{
    AVCodecContext* encoder = m_video.context;
    int code = avcodec_send_frame(encoder, frame);
    if (code < 0 && code != AVERROR_EOF) {
        fail(errorText(code));
        return false;
    }
    Packet packet;
    for (;;) {
        code = avcodec_receive_packet(encoder, packet.packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0) {
            fail(errorText(code));
            return false;
        }
        if (m_holdsVideo && !writeHeldVideo(packet.packet->dts))
            return false;
        av_packet_move_ref(m_heldVideo.packet, packet.packet);
        m_holdsVideo = true;
    }
}

bool MovieWriter::writeHeldVideo(int64_t nextDts)
{
    AVPacket* held = m_heldVideo.packet;
    m_holdsVideo = false;
    held->duration = std::max<int64_t>(1, nextDts - held->dts);
    held->stream_index = m_videoStream->index;
    av_packet_rescale_ts(held, m_video.context->time_base, m_videoStream->time_base);
    const int code = av_interleaved_write_frame(m_output.context, held);
    av_packet_unref(held);
    if (code < 0 || m_output.context->pb->error < 0) {
        fail(errorText(code < 0 ? code : m_output.context->pb->error));
        return false;
    }
    return true;
}

void MovieWriter::setFastEncoding(bool fast)
{
    std::lock_guard lock(m_mutex);
    m_wantsFast = fast;
}

void MovieWriter::switchEncoder()
{
    const QString preset = m_wantsFast ? QStringLiteral("ultrafast") : m_settings.preset;
    Codec next;
    QString error;
    const AVCodecParameters* headers = m_videoStream->codecpar;
    if (!openVideoEncoder(preset, next, &error) || next.context->extradata_size != headers->extradata_size ||
        std::memcmp(next.context->extradata, headers->extradata, size_t(headers->extradata_size)) != 0) {
        // The movie has one set of headers; an encoder that would need others stays unused.
        std::fprintf(stderr, "[Nebrik] recording keeps its encoder speed: %s %s\n", preset.toUtf8().constData(),
                     error.isEmpty() ? "would change the stream's headers" : error.toUtf8().constData());
        m_switchRefused = true;
        return;
    }
    // The frames the old encoder holds are written first; the new one starts
    // with a key frame.
    if (!encodeVideo(nullptr))
        return;
    std::swap(m_video.context, next.context);
    m_fast = m_wantsFast;
    ++m_encoderSwitches;
}

bool MovieWriter::appendVideo(const uint8_t* bgra, int stride, int64_t slot)
{
    std::lock_guard lock(m_mutex);
    if (m_closed || !m_error.isEmpty()) {
        ++m_dropped;
        return false;
    }
    const int64_t adjusted = m_timeline.adjusted(slot);
    if (!m_sessionStarted) {
        m_sessionStarted = true;
        m_firstPts = adjusted;
        m_sessionStartSamples = adjusted * R::kSampleRate / m_fps;
    }
    const int64_t pts = adjusted - m_firstPts;
    bool written = false;
    const int width = m_video.context->width;
    const int height = m_video.context->height;
    const bool padded = PaddedPicture::sourceNeedsPadding(width);
    if (pts > m_lastPts && (!padded || m_padded.fit(width, height, 4)) && av_frame_make_writable(m_frame.frame) >= 0) {
        const uint8_t* planes[1] = {bgra};
        int strides[1] = {stride};
        const int64_t before = av_gettime_relative();
        if (padded) {
            for (int y = 0; y < height; ++y)
                std::memcpy(m_padded.data() + ptrdiff_t(y) * m_padded.stride(), bgra + ptrdiff_t(y) * stride,
                            size_t(width) * 4);
            planes[0] = m_padded.data();
            strides[0] = m_padded.stride();
        }
        sws_scale(m_scaler, planes, strides, 0, height, m_frame.frame->data, m_frame.frame->linesize);
        const int64_t converted = av_gettime_relative();
        m_convertMicroseconds += converted - before;
        if (m_wantsFast != m_fast && !m_switchRefused)
            switchEncoder();
        m_frame.frame->pts = pts;
        written = encodeVideo(m_frame.frame);
        m_encodeMicroseconds += av_gettime_relative() - converted;
    }
    if (written) {
        ++m_appended;
        m_lastPts = pts;
    } else {
        ++m_dropped;
    }
    // A frame from before a pause leaves the sound after it waiting.
    if (m_resumePending && !m_timeline.awaitsResume())
        placeHeldAudio();
    return written;
}

void MovieWriter::placeHeldAudio()
{
    m_resumePending = false;
    for (auto& track : m_audio) {
        auto held = std::move(track->held);
        track->held.clear();
        track->heldFrames = 0;
        for (const auto& chunk : held)
            placeAudio(*track, chunk.samples.data(), int(chunk.samples.size() / 2), chunk.position);
    }
}

void MovieWriter::markResume()
{
    std::lock_guard lock(m_mutex);
    m_timeline.markResumeBoundary();
    if (m_sessionStarted)
        m_resumePending = true;
}

void MovieWriter::markPause(int64_t from, int64_t to)
{
    std::lock_guard lock(m_mutex);
    m_timeline.markPause(from, to);
    if (m_sessionStarted)
        m_resumePending = true;
}

int64_t MovieWriter::holdUntil(int64_t endSlot)
{
    const int64_t end = m_timeline.adjusted(endSlot) - m_firstPts;
    if (end - 1 > m_lastPts) {
        // m_frame still holds the last picture converted; it is shown once
        // more as the movie's last frame, which lasts one slot.
        m_frame.frame->pts = end - 1;
        if (encodeVideo(m_frame.frame))
            m_lastPts = end - 1;
    }
    return std::max(end, m_lastPts + 1);
}

void MovieWriter::appendAudio(int source, const float* samples, int frames, int64_t position)
{
    std::lock_guard lock(m_mutex);
    if (source < 0 || source > 1 || m_trackOf[source] < 0 || frames <= 0 || m_closed || !m_error.isEmpty() ||
        !m_sessionStarted)
        return;
    AudioTrack& track = *m_audio[size_t(m_trackOf[source])];
    if (m_resumePending && track.heldFrames + frames <= kMaximumHeld) {
        // Its offset is known only once the first frame after the pause arrives.
        track.held.push_back({std::vector<float>(samples, samples + size_t(frames) * 2), position});
        track.heldFrames += frames;
        return;
    }
    for (const auto& chunk : track.held)
        placeAudio(track, chunk.samples.data(), int(chunk.samples.size() / 2), chunk.position);
    track.held.clear();
    track.heldFrames = 0;
    placeAudio(track, samples, frames, position);
}

void MovieWriter::placeAudio(AudioTrack& track, const float* samples, int frames, int64_t position)
{
    const int64_t at = position - m_timeline.offsetIn(R::kSampleRate) - m_sessionStartSamples;
    RecordingSupport::placeStereo(track.pending, track.pendingStart, samples, frames, at);
    encodeAudio(track, false);
}

void MovieWriter::encodeAudio(AudioTrack& track, bool flush)
{
    size_t offset = 0;
    const size_t total = track.pending.size() / 2;
    while (m_error.isEmpty() && (total - offset >= kAudioBlock || (flush && total > offset))) {
        const int count = int(std::min<size_t>(kAudioBlock, total - offset));
        Frame frame;
        frame.frame->nb_samples = count;
        frame.frame->format = AV_SAMPLE_FMT_FLTP;
        frame.frame->sample_rate = R::kSampleRate;
        av_channel_layout_default(&frame.frame->ch_layout, 2);
        if (av_frame_get_buffer(frame.frame, 0) < 0) {
            fail(QStringLiteral("out of memory"));
            break;
        }
        auto* left = reinterpret_cast<float*>(frame.frame->data[0]);
        auto* right = reinterpret_cast<float*>(frame.frame->data[1]);
        const float* in = track.pending.data() + offset * 2;
        for (int i = 0; i < count; ++i) {
            left[i] = in[2 * i];
            right[i] = in[2 * i + 1];
        }
        frame.frame->pts = track.pendingStart;
        encode(track.encoder.context, track.stream, frame.frame);
        offset += size_t(count);
        track.pendingStart += count;
    }
    track.pending.erase(track.pending.begin(), track.pending.begin() + std::ptrdiff_t(offset * 2));
    if (flush && m_error.isEmpty())
        encode(track.encoder.context, track.stream, nullptr);
}

std::pair<int64_t, int64_t> MovieWriter::stageMicroseconds() const
{
    std::lock_guard lock(m_mutex);
    return {m_convertMicroseconds, m_encodeMicroseconds};
}

QString MovieWriter::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

MovieWriter::Counts MovieWriter::counts() const
{
    std::lock_guard lock(m_mutex);
    return Counts{m_appended, m_dropped, m_lastPts > 0 ? double(m_lastPts) / m_fps : 0.0};
}

MovieWriter::Outcome MovieWriter::finish(Counts* counts, QString* error, std::optional<int64_t> endSlot)
{
    std::unique_lock lock(m_mutex);
    *counts = Counts{m_appended, m_dropped, m_lastPts > 0 ? double(m_lastPts) / m_fps : 0.0};
    if (!m_sessionStarted || m_appended == 0) {
        lock.unlock();
        cancel();
        return Outcome::noFrames;
    }
    std::optional<int64_t> endSample;
    if (endSlot && m_error.isEmpty()) {
        const int64_t end = holdUntil(*endSlot);
        m_finalEnd = end;
        counts->duration = double(end) / m_fps;
        endSample = end * R::kSampleRate / m_fps;
    }
    if (m_error.isEmpty()) {
        for (auto& track : m_audio) {
            for (const auto& chunk : track->held)
                placeAudio(*track, chunk.samples.data(), int(chunk.samples.size() / 2), chunk.position);
            track->held.clear();
            // Sound still on its way at the end (a loaded machine's sound
            // server runs late) is silence: the sound lasts as long as the
            // picture.
            const int64_t placed = track->pendingStart + int64_t(track->pending.size() / 2);
            if (endSample && placed < *endSample)
                track->pending.resize(track->pending.size() + size_t(*endSample - placed) * 2, 0.0f);
            encodeAudio(*track, true);
        }
        // The last picture lasts one slot, or until the recording's end.
        if (encodeVideo(nullptr) && m_holdsVideo)
            writeHeldVideo(std::max(m_heldVideo.packet->dts + 1, endSlot ? m_finalEnd : 0));
    }
    if (m_error.isEmpty()) {
        const int code = av_write_trailer(m_output.context);
        avio_flush(m_output.context->pb);
        if (code < 0 || m_output.context->pb->error < 0)
            fail(errorText(code < 0 ? code : m_output.context->pb->error));
        else if (::fsync(m_fd) != 0)
            fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    closeFile();
    if (!m_error.isEmpty()) {
        *error = m_error;
        return Outcome::failed;
    }
    return Outcome::completed;
}

void MovieWriter::closeFile()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_output.context)
        m_output.context->pb = nullptr;
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void MovieWriter::cancel()
{
    std::lock_guard lock(m_mutex);
    const bool created = m_fd >= 0;
    closeFile();
    if (created)
        ::unlink(m_settings.path.toUtf8().constData());
}
