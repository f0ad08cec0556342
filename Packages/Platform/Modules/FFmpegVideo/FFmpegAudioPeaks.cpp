// Peak levels of an audio file, decoded and resampled with FFmpeg: part of the
// FFmpeg module, loaded on first use by Platform::AudioPeaks.
#include "Platform/Media/AudioPeaks.h"

#include "FFmpegSupport.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {

using Platform::AudioPeaks::kBlockSamples;
using Platform::AudioPeaks::kSampleRate;
using Platform::AudioPeaks::Outcome;
using namespace FFmpegSupport;

struct Resampler {
    SwrContext* context = nullptr;
    ~Resampler() { swr_free(&context); }
};

// Gathers resampled samples into blocks and reports each block's peak.
class Blocks {
public:
    Blocks(qint64 limit, void (*onLevel)(void*, float), void* context)
        : m_limit(limit), m_onLevel(onLevel), m_context(context)
    {}
    // Whether more samples are wanted.
    bool add(const float* samples, int count)
    {
        for (int i = 0; i < count && m_taken < m_limit; ++i, ++m_taken) {
            // Every fourth sample is enough for a bar's height.
            if ((m_inBlock & 3) == 0 && std::isfinite(samples[i]))
                m_peak = std::max(m_peak, std::min(1.0f, std::fabs(samples[i])));
            if (++m_inBlock == kBlockSamples)
                flush();
        }
        return m_taken < m_limit;
    }
    void flush()
    {
        if (m_inBlock == 0)
            return;
        m_onLevel(m_context, m_peak);
        m_peak = 0;
        m_inBlock = 0;
    }

private:
    qint64 m_limit;
    qint64 m_taken = 0;
    int m_inBlock = 0;
    float m_peak = 0;
    void (*m_onLevel)(void*, float);
    void* m_context;
};

}  // namespace

extern "C" Q_DECL_EXPORT int stiktoAudioPeaks(const char* path, double maxSeconds, const std::atomic<bool>* stop,
                                              void (*onLevel)(void*, float), void* context)
{
    Format format;
    if (!openInput(format, path))
        return int(Outcome::unreadable);
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format.context, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream == AVERROR_STREAM_NOT_FOUND)
        return int(Outcome::noAudioTrack);
    if (stream < 0 || !decoder)
        return int(Outcome::unreadable);
    for (unsigned i = 0; i < format.context->nb_streams; ++i)
        if (int(i) != stream)
            format.context->streams[i]->discard = AVDISCARD_ALL;

    Codec codec;
    if (!openDecoder(codec, decoder, format.context->streams[stream]->codecpar))
        return int(Outcome::unreadable);
    if (codec.context->ch_layout.nb_channels < 1 || codec.context->sample_rate < 1)
        return int(Outcome::unreadable);

    Resampler resampler;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&resampler.context, &mono, AV_SAMPLE_FMT_FLT, kSampleRate, &codec.context->ch_layout,
                            codec.context->sample_fmt, codec.context->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler.context) < 0)
        return int(Outcome::unreadable);

    const double seconds = std::isfinite(maxSeconds) ? std::clamp(maxSeconds, 0.0, 86400.0) : 0.0;
    Blocks blocks(qint64(seconds * kSampleRate), onLevel, context);
    std::vector<float> buffer;
    Packet packet;
    Frame frame;
    bool wantsMore = seconds > 0;
    bool broken = false;

    const auto drain = [&] {
        int received;
        while ((received = avcodec_receive_frame(codec.context, frame.frame)) >= 0) {
            const int capacity = swr_get_out_samples(resampler.context, frame.frame->nb_samples);
            if (capacity > 0) {
                buffer.resize(size_t(capacity));
                auto* out = reinterpret_cast<uint8_t*>(buffer.data());
                const int converted =
                    swr_convert(resampler.context, &out, capacity,
                                const_cast<const uint8_t**>(frame.frame->extended_data), frame.frame->nb_samples);
                if (converted > 0 && wantsMore)
                    wantsMore = blocks.add(buffer.data(), converted);
            }
            av_frame_unref(frame.frame);
        }
        return received == AVERROR(EAGAIN) || received == AVERROR_EOF;
    };

    while (wantsMore) {
        if (stop && stop->load())
            return int(Outcome::stopped);
        const int read = av_read_frame(format.context, packet.packet);
        if (read == AVERROR_EOF)
            break;
        if (read < 0) {
            broken = true;
            break;
        }
        if (packet.packet->stream_index == stream) {
            // A damaged packet is skipped, as a player would.
            if (avcodec_send_packet(codec.context, packet.packet) >= 0 && !drain()) {
                av_packet_unref(packet.packet);
                broken = true;
                break;
            }
        }
        av_packet_unref(packet.packet);
    }
    if (stop && stop->load())
        return int(Outcome::stopped);
    if (!broken && wantsMore) {
        avcodec_send_packet(codec.context, nullptr);
        drain();
    }
    blocks.flush();
    return int(broken ? Outcome::failed : Outcome::finished);
}
