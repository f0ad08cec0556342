// Mixes every sound track of a recording into one AAC track, the video copied
// as stored. Part of the recording module.
#include "MovieFiles.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

using namespace RecordingSupport;
namespace R = Platform::Recording;

namespace {

constexpr int kBlock = 1024;

// One source track: decoded, resampled to 48 kHz stereo float, and kept from
// `start` (a sample index of the movie's timeline) until mixed.
struct SourceTrack {
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    Codec decoder;
    Resampler resampler;
    std::vector<float> samples;
    std::optional<int64_t> start;
    bool finished = false;
    int64_t end() const { return start ? *start + int64_t(samples.size() / 2) : 0; }

    void place(const float* data, int frames, int64_t at)
    {
        if (!start)
            start = at;
        RecordingSupport::placeStereo(samples, *start, data, frames, at);
    }
};

class Mixer {
public:
    R::MixOutcome run(const QString& sourcePath, const QString& outputPath, QString* error);
    bool reserved = false;

private:
    bool setUp(const QString& outputPath, QString* error);
    bool decode(SourceTrack& track, AVPacket* packet);
    bool mix(bool final);
    bool encode(AVFrame* frame);
    bool write(AVPacket* packet);

    Input m_input;
    Output m_output;
    int m_videoIndex = -1;
    AVStream* m_videoOut = nullptr;
    AVStream* m_audioOut = nullptr;
    Codec m_encoder;
    std::vector<std::unique_ptr<SourceTrack>> m_tracks;
    std::optional<int64_t> m_position;
    std::vector<float> m_mixed;
    QString m_error;
};

bool Mixer::setUp(const QString& outputPath, QString* error)
{
    if (!MovieFiles::openOutput(m_output, "mov", outputPath, error))
        return false;
    const AVStream* video = m_input.context->streams[m_videoIndex];
    m_videoOut = avformat_new_stream(m_output.context, nullptr);
    if (!m_videoOut || avcodec_parameters_copy(m_videoOut->codecpar, video->codecpar) < 0)
        return *error = QStringLiteral("Could not configure the video writer"), false;
    m_videoOut->codecpar->codec_tag = 0;
    m_videoOut->time_base = video->time_base;
    if (!openAacEncoder(m_encoder, R::kAudioBitRate, error))
        return false;
    m_audioOut = avformat_new_stream(m_output.context, nullptr);
    if (!m_audioOut || avcodec_parameters_from_context(m_audioOut->codecpar, m_encoder.context) < 0)
        return *error = QStringLiteral("Could not configure the video writer"), false;
    m_audioOut->time_base = m_encoder.context->time_base;
    for (auto& track : m_tracks) {
        const AVStream* stream = m_input.context->streams[track->streamIndex];
        if (!openDecoder(track->decoder, stream->codecpar))
            return *error = QStringLiteral("Could not configure the video writer"), false;
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        AVCodecContext* d = track->decoder.context;
        if (d->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&d->ch_layout, d->ch_layout.nb_channels);
        if (swr_alloc_set_opts2(&track->resampler.context, &stereo, AV_SAMPLE_FMT_FLT, R::kSampleRate, &d->ch_layout,
                                d->sample_fmt, d->sample_rate, 0, nullptr) < 0 ||
            swr_init(track->resampler.context) < 0)
            return *error = QStringLiteral("Could not configure the video writer"), false;
    }
    const int code = avformat_write_header(m_output.context, nullptr);
    if (code < 0)
        return *error = errorText(code), false;
    return true;
}

bool Mixer::write(AVPacket* packet)
{
    const int code = av_interleaved_write_frame(m_output.context, packet);
    if (code < 0 && m_error.isEmpty())
        m_error = errorText(code);
    return code >= 0;
}

bool Mixer::encode(AVFrame* frame)
{
    int code = avcodec_send_frame(m_encoder.context, frame);
    if (code < 0 && code != AVERROR_EOF)
        return m_error = errorText(code), false;
    Packet packet;
    while ((code = avcodec_receive_packet(m_encoder.context, packet.packet)) >= 0) {
        packet.packet->stream_index = m_audioOut->index;
        av_packet_rescale_ts(packet.packet, m_encoder.context->time_base, m_audioOut->time_base);
        if (!write(packet.packet))
            return false;
    }
    return code == AVERROR(EAGAIN) || code == AVERROR_EOF;
}

bool Mixer::decode(SourceTrack& track, AVPacket* packet)
{
    if (avcodec_send_packet(track.decoder.context, packet) < 0 && packet)
        return true;  // a damaged packet is skipped, as a player would
    Frame frame;
    while (avcodec_receive_frame(track.decoder.context, frame.frame) >= 0) {
        const int capacity = swr_get_out_samples(track.resampler.context, frame.frame->nb_samples);
        std::vector<float> out(size_t(std::max(capacity, 0)) * 2);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int got = swr_convert(track.resampler.context, planes, capacity,
                                    const_cast<const uint8_t**>(frame.frame->extended_data), frame.frame->nb_samples);
        if (got > 0) {
            const int64_t pts = frame.frame->best_effort_timestamp;
            const int64_t at =
                pts == AV_NOPTS_VALUE ? track.end() : av_rescale_q(pts, track.timeBase, AVRational{1, R::kSampleRate});
            track.place(out.data(), got, at);
        }
        av_frame_unref(frame.frame);
    }
    return true;
}

bool Mixer::mix(bool final)
{
    if (!m_position) {
        std::optional<int64_t> first;
        for (const auto& track : m_tracks) {
            if (!track->start && !track->finished)
                return true;
            if (track->start)
                first = first ? std::min(*first, *track->start) : *track->start;
        }
        if (!first)
            return true;
        m_position = first;
    }
    int64_t end = final ? 0 : INT64_MAX;
    for (const auto& track : m_tracks) {
        if (final)
            end = std::max(end, track->end());
        else if (!track->finished)
            end = std::min(end, track->end());
    }
    if (end == INT64_MAX)
        return true;
    const int64_t from = *m_position;
    for (int64_t i = from; i < end; ++i) {
        float left = 0, right = 0;
        for (const auto& track : m_tracks) {
            if (track->start && i >= *track->start && i < track->end()) {
                const size_t at = size_t(i - *track->start) * 2;
                left += track->samples[at];
                right += track->samples[at + 1];
            }
        }
        m_mixed.push_back(std::clamp(left, -1.0f, 1.0f));
        m_mixed.push_back(std::clamp(right, -1.0f, 1.0f));
    }
    if (end > from)
        m_position = end;
    for (auto& track : m_tracks) {
        if (track->start && *track->start < *m_position) {
            const int64_t drop = std::min<int64_t>(*m_position - *track->start, int64_t(track->samples.size() / 2));
            track->samples.erase(track->samples.begin(), track->samples.begin() + std::ptrdiff_t(drop * 2));
            *track->start += drop;
        }
    }
    // Encode whole blocks; the last, shorter one only at the end.
    size_t offset = 0;
    const size_t total = m_mixed.size() / 2;
    const int64_t firstSample = *m_position - int64_t(total);
    while (total - offset >= kBlock || (final && total > offset)) {
        const int count = int(std::min<size_t>(kBlock, total - offset));
        Frame frame;
        frame.frame->nb_samples = count;
        frame.frame->format = AV_SAMPLE_FMT_FLTP;
        frame.frame->sample_rate = R::kSampleRate;
        av_channel_layout_default(&frame.frame->ch_layout, 2);
        if (av_frame_get_buffer(frame.frame, 0) < 0)
            return m_error = QStringLiteral("out of memory"), false;
        auto* l = reinterpret_cast<float*>(frame.frame->data[0]);
        auto* r = reinterpret_cast<float*>(frame.frame->data[1]);
        for (int i = 0; i < count; ++i) {
            l[i] = m_mixed[(offset + size_t(i)) * 2];
            r[i] = m_mixed[(offset + size_t(i)) * 2 + 1];
        }
        frame.frame->pts = firstSample + int64_t(offset);
        if (!encode(frame.frame))
            return false;
        offset += size_t(count);
    }
    m_mixed.erase(m_mixed.begin(), m_mixed.begin() + std::ptrdiff_t(offset * 2));
    return true;
}

R::MixOutcome Mixer::run(const QString& sourcePath, const QString& outputPath, QString* error)
{
    if (!openInput(m_input, sourcePath, error))
        return R::MixOutcome::failed;
    for (unsigned i = 0; i < m_input.context->nb_streams; ++i) {
        const AVStream* stream = m_input.context->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            auto track = std::make_unique<SourceTrack>();
            track->streamIndex = int(i);
            track->timeBase = stream->time_base;
            m_tracks.push_back(std::move(track));
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && m_videoIndex < 0) {
            m_videoIndex = int(i);
        }
    }
    if (m_tracks.size() < 2 || m_videoIndex < 0)
        return R::MixOutcome::unchanged;
    if (!MovieFiles::reserve(outputPath, error))
        return R::MixOutcome::failed;
    reserved = true;
    if (!setUp(outputPath, error))
        return R::MixOutcome::failed;
    Packet packet;
    while (av_read_frame(m_input.context, packet.packet) >= 0) {
        const int index = packet.packet->stream_index;
        bool ok = true;
        if (packet.packet->flags & AV_PKT_FLAG_CORRUPT) {
            // The last packet of a cut-off recording may reach past its end.
        } else if (index == m_videoIndex) {
            av_packet_rescale_ts(packet.packet, m_input.context->streams[index]->time_base, m_videoOut->time_base);
            packet.packet->stream_index = m_videoOut->index;
            packet.packet->pos = -1;
            ok = write(packet.packet);
        } else {
            for (auto& track : m_tracks) {
                if (track->streamIndex == index)
                    ok = decode(*track, packet.packet) && mix(false);
            }
        }
        av_packet_unref(packet.packet);
        if (!ok || !m_error.isEmpty())
            break;
    }
    if (m_error.isEmpty()) {
        for (auto& track : m_tracks) {
            decode(*track, nullptr);
            track->finished = true;
        }
        if (mix(true) && encode(nullptr)) {
            const int code = av_write_trailer(m_output.context);
            if (code < 0)
                m_error = errorText(code);
        }
    }
    if (!m_error.isEmpty()) {
        *error = m_error;
        return R::MixOutcome::failed;
    }
    return R::MixOutcome::mixed;
}

}  // namespace

namespace MovieFiles {

R::MixOutcome mixIfNeeded(const QString& source, const QString& output, QString* error)
{
    bool reserved = false;
    R::MixOutcome outcome;
    {
        Mixer mixer;
        outcome = mixer.run(source, output, error);
        reserved = mixer.reserved;
    }
    // A partly written mix is nobody's: removed (never a file that was there before).
    if (outcome == R::MixOutcome::failed && reserved)
        QFile::remove(output);
    return outcome;
}

}  // namespace MovieFiles
