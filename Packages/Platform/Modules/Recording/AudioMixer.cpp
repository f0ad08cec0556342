// Mixes every sound track of a recording into one AAC track, the video copied
// as stored. Part of the recording module.
//
// Two pumps (Platform/Recording/SamplePump.h) run on the mix's own worker: the
// video's packets into the copied video track, and the mixed sound into the
// AAC encoder. One reader demuxes the file for both and keeps the packets of
// the track not being pumped until its pump asks; the writer holds back a
// track that runs more than half a second ahead of the other, so the two take
// turns and little waits in memory.
#include "MovieFiles.h"
#include "Platform/Recording/SamplePump.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

using namespace RecordingSupport;
namespace R = Platform::Recording;
using Platform::Recording::PumpReader;

namespace {

constexpr int kBlock = 1024;
// How far one track may run ahead of the other while writing.
constexpr double kInterleaveSeconds = 0.5;
const QString setupFailed = QStringLiteral("Could not configure the video writer");

// A packet owned while it waits between the reader and a writer.
struct OwnedPacket {
    std::shared_ptr<AVPacket> packet;
};
std::shared_ptr<AVPacket> ownPacket(AVPacket* source)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return nullptr;
    av_packet_move_ref(packet, source);
    return std::shared_ptr<AVPacket>(packet, [](AVPacket* p) { av_packet_free(&p); });
}

// Mixed sound: FLTP stereo frames at 48 kHz, times in samples.
struct MixedFrame {
    std::shared_ptr<AVFrame> frame;
};

// Demuxes the file once for every output; a packet read while looking for
// another track's waits in that track's queue.
class MixReader final : public PumpReader {
public:
    explicit MixReader(Input& input) : m_input(input) {}

    void want(int stream) { m_queues[stream]; }
    // An output says whether it has handed out all it will.
    void addOutput(std::function<bool()> drained) { m_drained.push_back(std::move(drained)); }

    Status status() const override
    {
        if (!m_error.isEmpty())
            return Status::failed;
        if (m_ended && std::all_of(m_drained.begin(), m_drained.end(), [](const auto& d) { return d(); }))
            return Status::completed;
        return Status::reading;
    }
    QString error() const { return m_error; }
    bool hasEnded() const { return m_ended; }
    bool isEmpty(int stream) const { return m_queues.at(stream).empty(); }

    // The next packet of one of `streams`, oldest queued first; nothing at the end.
    std::shared_ptr<AVPacket> next(const std::set<int>& streams)
    {
        for (;;) {
            for (int stream : streams) {
                auto& queue = m_queues.at(stream);
                if (!queue.empty()) {
                    std::shared_ptr<AVPacket> packet = std::move(queue.front());
                    queue.pop_front();
                    return packet;
                }
            }
            if (m_ended || !m_error.isEmpty() || !readOne())
                return nullptr;
        }
    }

private:
    bool readOne()
    {
        Packet packet;
        const int code = av_read_frame(m_input.context, packet.packet);
        if (code == AVERROR_EOF) {
            m_ended = true;
            return false;
        }
        if (code < 0) {
            m_error = errorText(code);
            return false;
        }
        const auto queue = m_queues.find(packet.packet->stream_index);
        // The last packet of a cut-off recording may reach past its end.
        if (queue != m_queues.end() && !(packet.packet->flags & AV_PKT_FLAG_CORRUPT))
            if (std::shared_ptr<AVPacket> owned = ownPacket(packet.packet))
                queue->second.push_back(std::move(owned));
        return true;
    }

    Input& m_input;
    std::map<int, std::deque<std::shared_ptr<AVPacket>>> m_queues;
    std::vector<std::function<bool()>> m_drained;
    bool m_ended = false;
    QString m_error;
};

class VideoOutput final : public R::PumpOutput<OwnedPacket> {
public:
    VideoOutput(MixReader& reader, int stream) : m_reader(reader), m_stream(stream)
    {
        reader.want(stream);
        reader.addOutput([this] { return m_reader.hasEnded() && m_reader.isEmpty(m_stream); });
    }
    std::optional<OwnedPacket> copyNextSample() override
    {
        std::shared_ptr<AVPacket> packet = m_reader.next({m_stream});
        if (!packet)
            return std::nullopt;
        return OwnedPacket{std::move(packet)};
    }

private:
    MixReader& m_reader;
    int m_stream;
};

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

// Every sound track of the file, decoded and summed (clipped to ±1) into
// blocks of 1,024 samples; the last block may be shorter.
class AudioMixOutput final : public R::PumpOutput<MixedFrame> {
public:
    explicit AudioMixOutput(MixReader& reader) : m_reader(reader)
    {
        reader.addOutput([this] { return m_done; });
    }

    bool addTrack(const AVStream* stream)
    {
        auto track = std::make_unique<SourceTrack>();
        track->streamIndex = stream->index;
        track->timeBase = stream->time_base;
        if (!openDecoder(track->decoder, stream->codecpar))
            return false;
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        AVCodecContext* d = track->decoder.context;
        if (d->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&d->ch_layout, d->ch_layout.nb_channels);
        if (swr_alloc_set_opts2(&track->resampler.context, &stereo, AV_SAMPLE_FMT_FLT, R::kSampleRate, &d->ch_layout,
                                d->sample_fmt, d->sample_rate, 0, nullptr) < 0 ||
            swr_init(track->resampler.context) < 0)
            return false;
        m_reader.want(stream->index);
        m_streams.insert(stream->index);
        m_tracks.push_back(std::move(track));
        return true;
    }

    std::optional<MixedFrame> copyNextSample() override
    {
        for (;;) {
            if (std::optional<MixedFrame> frame = takeBlock())
                return frame;
            if (m_final) {
                m_done = true;
                return std::nullopt;
            }
            std::shared_ptr<AVPacket> packet = m_reader.next(m_streams);
            if (packet) {
                for (auto& track : m_tracks)
                    if (track->streamIndex == packet->stream_index)
                        decode(*track, packet.get());
                mix(false);
            } else {
                for (auto& track : m_tracks) {
                    decode(*track, nullptr);
                    track->finished = true;
                }
                mix(true);
                m_final = true;
            }
        }
    }

private:
    void decode(SourceTrack& track, const AVPacket* packet)
    {
        if (avcodec_send_packet(track.decoder.context, packet) < 0 && packet)
            return;  // a damaged packet is skipped, as a player would
        Frame frame;
        while (avcodec_receive_frame(track.decoder.context, frame.frame) >= 0) {
            const int capacity = swr_get_out_samples(track.resampler.context, frame.frame->nb_samples);
            std::vector<float> out(size_t(std::max(capacity, 0)) * 2);
            uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
            const int got =
                swr_convert(track.resampler.context, planes, capacity,
                            const_cast<const uint8_t**>(frame.frame->extended_data), frame.frame->nb_samples);
            if (got > 0) {
                const int64_t pts = frame.frame->best_effort_timestamp;
                const int64_t at = pts == AV_NOPTS_VALUE
                                       ? track.end()
                                       : av_rescale_q(pts, track.timeBase, AVRational{1, R::kSampleRate});
                track.place(out.data(), got, at);
            }
            av_frame_unref(frame.frame);
        }
    }

    // Sums what every track holds up to where the slowest unfinished one has got.
    void mix(bool final)
    {
        if (!m_position) {
            std::optional<int64_t> first;
            for (const auto& track : m_tracks) {
                if (!track->start && !track->finished)
                    return;
                if (track->start)
                    first = first ? std::min(*first, *track->start) : *track->start;
            }
            if (!first)
                return;
            m_position = first;
        }
        int64_t end = final ? 0 : INT64_MAX;
        for (const auto& track : m_tracks) {
            if (final)
                end = std::max(end, track->end());
            else if (!track->finished)
                end = std::min(end, track->end());
        }
        if (end == INT64_MAX || end <= *m_position)
            return;
        if (m_mixed.empty())
            m_mixedStart = *m_position;
        for (int64_t i = *m_position; i < end; ++i) {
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
        m_position = end;
        for (auto& track : m_tracks) {
            if (track->start && *track->start < end) {
                const int64_t drop = std::min<int64_t>(end - *track->start, int64_t(track->samples.size() / 2));
                track->samples.erase(track->samples.begin(), track->samples.begin() + std::ptrdiff_t(drop * 2));
                *track->start += drop;
            }
        }
    }

    // A whole block; the last, shorter one only at the end.
    std::optional<MixedFrame> takeBlock()
    {
        const size_t total = m_mixed.size() / 2;
        if (total == 0 || (total < size_t(kBlock) && !m_final))
            return std::nullopt;
        const int count = int(std::min<size_t>(kBlock, total));
        std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
        if (!frame)
            return std::nullopt;
        frame->nb_samples = count;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = R::kSampleRate;
        av_channel_layout_default(&frame->ch_layout, 2);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return std::nullopt;
        auto* l = reinterpret_cast<float*>(frame->data[0]);
        auto* r = reinterpret_cast<float*>(frame->data[1]);
        for (int i = 0; i < count; ++i) {
            l[i] = m_mixed[size_t(i) * 2];
            r[i] = m_mixed[size_t(i) * 2 + 1];
        }
        frame->pts = m_mixedStart;
        m_mixedStart += count;
        m_mixed.erase(m_mixed.begin(), m_mixed.begin() + std::ptrdiff_t(count) * 2);
        return MixedFrame{std::move(frame)};
    }

    MixReader& m_reader;
    std::set<int> m_streams;
    std::vector<std::unique_ptr<SourceTrack>> m_tracks;
    std::optional<int64_t> m_position;
    std::vector<float> m_mixed;
    int64_t m_mixedStart = 0;
    bool m_final = false;
    bool m_done = false;
};

class MixWriter;

// A track of the mixed movie, held back while it runs ahead of the other.
template <typename Sample>
class TrackInput : public R::PumpInput<Sample> {
public:
    TrackInput(MixWriter& writer, bool isVideo) : m_writer(writer), m_isVideo(isVideo) {}
    bool isReadyForMoreMediaData() const override;
    // Seconds of the movie written so far; -inf before the first.
    double written = -HUGE_VAL;

protected:
    void finished() override;
    MixWriter& m_writer;
    bool m_isVideo;
};

class VideoInput final : public TrackInput<OwnedPacket> {
public:
    VideoInput(MixWriter& writer, const AVStream* source, AVStream* out)
        : TrackInput(writer, true), m_source(source), m_out(out)
    {}
    bool append(OwnedPacket sample) override;

private:
    const AVStream* m_source;
    AVStream* m_out;
    int64_t m_lastDts = AV_NOPTS_VALUE;
};

class AudioInput final : public TrackInput<MixedFrame> {
public:
    AudioInput(MixWriter& writer, Codec& encoder, AVStream* out)
        : TrackInput(writer, false), m_encoder(encoder), m_out(out)
    {}
    bool append(MixedFrame sample) override;

protected:
    void finished() override;

private:
    bool encode(AVFrame* frame);
    Codec& m_encoder;
    AVStream* m_out;
};

// The mixed movie: a copied video track and an AAC track, interleaved.
class MixWriter {
public:
    Output output;
    Codec encoder;
    std::unique_ptr<VideoInput> video;
    std::unique_ptr<AudioInput> audio;
    QString error;

    bool write(AVPacket* packet)
    {
        const int code = av_interleaved_write_frame(output.context, packet);
        if (code < 0 && error.isEmpty())
            error = errorText(code);
        return code >= 0;
    }
    bool isReady(bool isVideo, double written) const
    {
        // A failed writer takes the next sample only to refuse it, so every
        // pump ends.
        if (!error.isEmpty() || !video)
            return true;
        const bool otherFinished = isVideo ? audio->isFinished() : video->isFinished();
        const double other = isVideo ? audio->written : video->written;
        return otherFinished || written <= other + kInterleaveSeconds;
    }
    // A track moved on or ended: the other may take more now.
    void moved()
    {
        if (video && video->isReadyForMoreMediaData())
            video->becameReady();
        if (audio->isReadyForMoreMediaData())
            audio->becameReady();
    }
};

template <typename Sample>
bool TrackInput<Sample>::isReadyForMoreMediaData() const
{
    return m_writer.isReady(m_isVideo, written);
}

template <typename Sample>
void TrackInput<Sample>::finished()
{
    m_writer.moved();
}

bool VideoInput::append(OwnedPacket sample)
{
    if (!m_writer.error.isEmpty())
        return false;
    AVPacket* packet = sample.packet.get();
    av_packet_rescale_ts(packet, m_source->time_base, m_out->time_base);
    keepDecodingTimesRising(packet, m_lastDts);
    packet->stream_index = m_out->index;
    packet->pos = -1;
    const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (at != AV_NOPTS_VALUE)
        written = double(at) * av_q2d(m_out->time_base);
    const bool ok = m_writer.write(packet);
    m_writer.moved();
    return ok;
}

bool AudioInput::encode(AVFrame* frame)
{
    int code = avcodec_send_frame(m_encoder.context, frame);
    if (code < 0 && code != AVERROR_EOF) {
        if (m_writer.error.isEmpty())
            m_writer.error = errorText(code);
        return false;
    }
    Packet packet;
    while ((code = avcodec_receive_packet(m_encoder.context, packet.packet)) >= 0) {
        packet.packet->stream_index = m_out->index;
        av_packet_rescale_ts(packet.packet, m_encoder.context->time_base, m_out->time_base);
        if (!m_writer.write(packet.packet))
            return false;
    }
    return code == AVERROR(EAGAIN) || code == AVERROR_EOF;
}

bool AudioInput::append(MixedFrame sample)
{
    if (!m_writer.error.isEmpty())
        return false;
    written = double(sample.frame->pts) / R::kSampleRate;
    const bool ok = encode(sample.frame.get());
    m_writer.moved();
    return ok;
}

void AudioInput::finished()
{
    // The encoder's last packets.
    if (m_writer.error.isEmpty())
        encode(nullptr);
    TrackInput::finished();
}

class Mixer {
public:
    // What the mix writes: a movie with its video copied, or sound alone.
    struct Target {
        const char* format = "mov";
        int64_t bitRate = R::kAudioBitRate;
        bool soundOnly = false;
    };
    R::MixOutcome run(const QString& sourcePath, const QString& outputPath, QString* error, const Target& target);
    bool reserved = false;

private:
    Input m_input;
};

R::MixOutcome Mixer::run(const QString& sourcePath, const QString& outputPath, QString* error, const Target& target)
{
    if (!openInput(m_input, sourcePath, error))
        return R::MixOutcome::failed;
    int videoIndex = -1;
    std::vector<const AVStream*> sounds;
    for (unsigned i = 0; i < m_input.context->nb_streams; ++i) {
        const AVStream* stream = m_input.context->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            sounds.push_back(stream);
        else if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0)
            videoIndex = int(i);
    }
    if (sounds.size() < 2 || (videoIndex < 0) != target.soundOnly)
        return R::MixOutcome::unchanged;
    if (!MovieFiles::reserve(outputPath, error))
        return R::MixOutcome::failed;
    reserved = true;

    MixReader reader(m_input);
    std::optional<VideoOutput> videoOutput;
    if (videoIndex >= 0)
        videoOutput.emplace(reader, videoIndex);
    AudioMixOutput audioOutput(reader);
    for (const AVStream* sound : sounds)
        if (!audioOutput.addTrack(sound))
            return *error = setupFailed, R::MixOutcome::failed;

    MixWriter writer;
    if (!MovieFiles::openOutput(writer.output, target.format, outputPath, error))
        return R::MixOutcome::failed;
    const AVStream* video = videoIndex >= 0 ? m_input.context->streams[videoIndex] : nullptr;
    AVStream* videoOut = nullptr;
    if (video) {
        videoOut = avformat_new_stream(writer.output.context, nullptr);
        if (!videoOut || avcodec_parameters_copy(videoOut->codecpar, video->codecpar) < 0)
            return *error = setupFailed, R::MixOutcome::failed;
        videoOut->codecpar->codec_tag = 0;
        videoOut->time_base = video->time_base;
    }
    if (!openAacEncoder(writer.encoder, target.bitRate, error))
        return R::MixOutcome::failed;
    AVStream* audioOut = avformat_new_stream(writer.output.context, nullptr);
    if (!audioOut || avcodec_parameters_from_context(audioOut->codecpar, writer.encoder.context) < 0)
        return *error = setupFailed, R::MixOutcome::failed;
    audioOut->time_base = writer.encoder.context->time_base;
    const int code = avformat_write_header(writer.output.context, nullptr);
    if (code < 0)
        return *error = errorText(code), R::MixOutcome::failed;
    if (video)
        writer.video = std::make_unique<VideoInput>(writer, video, videoOut);
    writer.audio = std::make_unique<AudioInput>(writer, writer.encoder, audioOut);

    {
        Platform::SerialQueue worker(QStringLiteral("app.nebrik.recording.audiomix"));
        R::PumpGroup group;
        if (writer.video)
            R::SamplePump::start<OwnedPacket>(*writer.video, *videoOutput, reader, worker, group);
        R::SamplePump::start<MixedFrame>(*writer.audio, audioOutput, reader, worker, group);
        std::promise<void> done;
        group.notify(worker, [&done] { done.set_value(); });
        done.get_future().wait();
    }
    if (reader.status() == PumpReader::Status::failed)
        return *error = reader.error(), R::MixOutcome::failed;
    if (writer.error.isEmpty()) {
        const int trailer = av_write_trailer(writer.output.context);
        if (trailer < 0)
            writer.error = errorText(trailer);
    }
    if (!writer.error.isEmpty())
        return *error = writer.error, R::MixOutcome::failed;
    return R::MixOutcome::mixed;
}

}  // namespace

namespace MovieFiles {

namespace {
R::MixOutcome mixInto(const QString& source, const QString& output, QString* error, const Mixer::Target& target)
{
    bool reserved = false;
    R::MixOutcome outcome;
    {
        Mixer mixer;
        outcome = mixer.run(source, output, error, target);
        reserved = mixer.reserved;
    }
    // A partly written mix is nobody's: removed (never a file that was there before).
    if (outcome == R::MixOutcome::failed && reserved)
        QFile::remove(output);
    return outcome;
}
}  // namespace

R::MixOutcome mixIfNeeded(const QString& source, const QString& output, QString* error)
{
    return mixInto(source, output, error, Mixer::Target{});
}

R::MixOutcome mixSoundOnly(const QString& source, const QString& output, const char* format, int64_t bitRate,
                           QString* error)
{
    return mixInto(source, output, error, Mixer::Target{format, bitRate, true});
}

}  // namespace MovieFiles
