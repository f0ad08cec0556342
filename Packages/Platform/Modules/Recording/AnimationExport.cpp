#include "AnimationExport.h"

#include "AnimationWriters.h"
#include "MovieFiles.h"
#include "PaddedPicture.h"
#include "RecordingSupport.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace R = Platform::Recording;
using namespace RecordingSupport;

namespace AnimationExport {

namespace {

struct Scaler {
    SwsContext* context = nullptr;
    ~Scaler() { sws_freeContext(context); }
};

// The movie opened at its first video stream with a decoder.
struct VideoInput {
    Input input;
    Codec decoder;
    int stream = -1;
    double timeBase = 0;

    bool open(const QString& path, QString* error)
    {
        if (!openInput(input, path, error))
            return false;
        stream = av_find_best_stream(input.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) {
            *error = QStringLiteral("the movie has no video track");
            return false;
        }
        const AVStream* s = input.context->streams[stream];
        timeBase = av_q2d(s->time_base);
        return true;
    }
    bool openDecoder() { return RecordingSupport::openDecoder(decoder, input.context->streams[stream]->codecpar); }
    double seconds(int64_t pts) const { return double(pts) * timeBase; }

    // Whether no other frame needs this packet: every frame of an intra-only
    // codec, an H.264 access unit whose slices are all non-reference.
    bool disposable(const AVPacket* packet) const
    {
        const AVCodecParameters* parameters = input.context->streams[stream]->codecpar;
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
        if ((descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY)) || (packet->flags & AV_PKT_FLAG_DISPOSABLE))
            return true;
        // Length-prefixed NAL units (MP4, QuickTime); the prefix size is in the
        // decoder configuration record.
        if (parameters->codec_id != AV_CODEC_ID_H264 || parameters->extradata_size < 7 || parameters->extradata[0] != 1)
            return false;
        const int lengthSize = (parameters->extradata[4] & 3) + 1;
        bool slices = false;
        for (int at = 0; at + lengthSize < packet->size;) {
            uint32_t length = 0;
            for (int i = 0; i < lengthSize; ++i)
                length = length << 8 | packet->data[at + i];
            at += lengthSize;
            if (length == 0 || length > uint32_t(packet->size - at))
                return false;
            const uint8_t header = packet->data[at];
            const int type = header & 0x1f;
            if (type == 1 || type == 5) {
                if ((header >> 5) & 3)
                    return false;
                slices = true;
            }
            at += int(length);
        }
        return slices;
    }

    // Packets that need not be decoded: their frames are not wanted and no
    // other frame refers to them.
    std::function<bool(double seconds)> unwanted;

    // The next decoded frame in order; false at the end or on an error.
    bool next(AVFrame* frame, AVPacket* packet)
    {
        for (;;) {
            const int received = avcodec_receive_frame(decoder.context, frame);
            if (received == 0)
                return true;
            if (received != AVERROR(EAGAIN))
                return false;
            int read = av_read_frame(input.context, packet);
            while (read >= 0 && packet->stream_index != stream) {
                av_packet_unref(packet);
                read = av_read_frame(input.context, packet);
            }
            if (read < 0) {
                avcodec_send_packet(decoder.context, nullptr);
                continue;
            }
            if (unwanted && packet->pts != AV_NOPTS_VALUE && unwanted(seconds(packet->pts)) && disposable(packet)) {
                av_packet_unref(packet);
                continue;
            }
            const int sent = avcodec_send_packet(decoder.context, packet);
            av_packet_unref(packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
                return false;
        }
    }
};

double frameSeconds(const VideoInput& video, const AVFrame* frame)
{
    const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    return video.seconds(pts == AV_NOPTS_VALUE ? 0 : pts);
}

// The output size: never enlarged, halves rounded away from zero, not made even.
std::pair<int, int> fitted(int width, int height, double maxWidth, double maxHeight)
{
    const double scale = std::min({maxWidth / width, maxHeight / height, 1.0});
    return {std::max(int(std::lround(scale * width)), 1), std::max(int(std::lround(scale * height)), 1)};
}

// Pixels within `tolerance` of the frame before (in every channel) take its colour.
void settle(R::AnimationFrame& frame, const R::AnimationFrame& before, int tolerance)
{
    if (tolerance <= 0 || before.bgra.size() != frame.bgra.size())
        return;
    uint8_t* p = frame.bgra.data();
    const uint8_t* q = before.bgra.data();
    for (size_t i = 0, n = frame.bgra.size(); i + 3 < n; i += 4) {
        if (std::abs(int(p[i]) - int(q[i])) <= tolerance && std::abs(int(p[i + 1]) - int(q[i + 1])) <= tolerance &&
            std::abs(int(p[i + 2]) - int(q[i + 2])) <= tolerance)
            std::memcpy(p + i, q + i, 4);
    }
}

bool scaleInto(Scaler& scaler, PaddedPicture::Buffer& scaled, const AVFrame* frame, R::AnimationFrame& out)
{
    scaler.context = sws_getCachedContext(scaler.context, frame->width, frame->height, AVPixelFormat(frame->format),
                                          out.width, out.height, AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler.context || !scaled.fit(out.width, out.height, 4) ||
        !scaled.scaleFrom(scaler.context, frame->data, frame->linesize, frame->height))
        return false;
    out.bgra.resize(size_t(out.width) * size_t(out.height) * 4);
    scaled.copyRows(out.bgra.data(), ptrdiff_t(out.width) * 4, size_t(out.width) * 4);
    return true;
}

class ApngWriter final : public AnimationWriter {
public:
    bool open(const QString& path, int width, int height, QString* error) override
    {
        if (!MovieFiles::reserve(path, error) || !MovieFiles::openOutput(m_output, "apng", path, error))
            return false;
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_APNG);
        m_encoder.context = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_encoder.context)
            return setError(error, QStringLiteral("no APNG encoder"));
        m_encoder.context->width = width;
        m_encoder.context->height = height;
        m_encoder.context->pix_fmt = AV_PIX_FMT_RGBA;
        m_encoder.context->time_base = {1, 1000};
        m_stream = avformat_new_stream(m_output.context, nullptr);
        int code = avcodec_open2(m_encoder.context, codec, nullptr);
        if (code >= 0 && m_stream) {
            m_stream->time_base = {1, 1000};
            code = avcodec_parameters_from_context(m_stream->codecpar, m_encoder.context);
        }
        // "plays" 0: the animation repeats forever.
        av_opt_set_int(m_output.context->priv_data, "plays", 0, 0);
        if (code >= 0 && m_stream)
            code = avformat_write_header(m_output.context, nullptr);
        return code >= 0 || setError(error, errorText(code));
    }
    bool write(const Mapped& mapped, double delay, QString* error) override
    {
        Frame frame;
        frame.frame->width = mapped.frame->width;
        frame.frame->height = mapped.frame->height;
        frame.frame->format = AV_PIX_FMT_RGBA;
        if (av_frame_get_buffer(frame.frame, 0) < 0)
            return setError(error, QStringLiteral("out of memory"));
        for (int y = 0; y < mapped.frame->height; ++y) {
            const uint8_t* from = mapped.frame->bgra.data() + size_t(y) * size_t(mapped.frame->width) * 4;
            uint8_t* to = frame.frame->data[0] + ptrdiff_t(y) * frame.frame->linesize[0];
            for (int x = 0; x < mapped.frame->width; ++x, from += 4, to += 4) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
                to[3] = from[3];
            }
        }
        const auto duration = int64_t(std::lround(delay * 1000));
        frame.frame->pts = m_time;
        frame.frame->pkt_duration = duration;
        m_time += duration;
        return send(frame.frame, error);
    }
    bool finish(QString* error) override
    {
        if (!send(nullptr, error))
            return false;
        const int code = av_write_trailer(m_output.context);
        return code >= 0 || setError(error, errorText(code));
    }

private:
    bool send(AVFrame* frame, QString* error)
    {
        int code = avcodec_send_frame(m_encoder.context, frame);
        Packet packet;
        while (code >= 0) {
            code = avcodec_receive_packet(m_encoder.context, packet.packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                break;
            av_packet_rescale_ts(packet.packet, m_encoder.context->time_base, m_stream->time_base);
            packet.packet->stream_index = m_stream->index;
            code = av_interleaved_write_frame(m_output.context, packet.packet);
        }
        return setError(error, errorText(code));
    }
    static bool setError(QString* error, const QString& text)
    {
        *error = text;
        return false;
    }
    Output m_output;
    Codec m_encoder;
    AVStream* m_stream = nullptr;
    int64_t m_time = 0;
};

// The frames mapped on the export's own threads and handed back in order.
class MappingPool {
public:
    MappingPool(int tasks, const R::AnimationSettings& settings) : m_settings(settings)
    {
        m_pool.setMaxThreadCount(tasks);
    }
    ~MappingPool() { m_pool.waitForDone(); }

    // `previous` is the frame submitted before this one, none for the first.
    void submit(int index, std::shared_ptr<const R::AnimationFrame> frame,
                std::shared_ptr<const R::AnimationFrame> previous)
    {
        m_pool.start([this, index, frame = std::move(frame), previous = std::move(previous)] {
            Mapped mapped;
            mapped.frame = frame;
            bool ok = true;
            if (m_settings.mapFrame) {
                mapped.palette = m_settings.mapFrame(*frame, previous.get(), mapped.indices);
                ok = !mapped.palette.isEmpty() && mapped.indices.size() == size_t(frame->width) * size_t(frame->height);
            }
            std::lock_guard lock(m_mutex);
            m_done.emplace(index, ok ? std::optional<Mapped>(std::move(mapped)) : std::nullopt);
            m_changed.notify_all();
        });
    }
    // Waits for frame `index`; none when its mapping failed.
    std::optional<Mapped> take(int index)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done.count(index) > 0; });
        auto node = m_done.extract(index);
        return std::move(node.mapped());
    }

private:
    const R::AnimationSettings& m_settings;
    QThreadPool m_pool;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int, std::optional<Mapped>> m_done;
};

}  // namespace

bool movieFrameTimes(const QString& movie, QList<double>* times, QString* error)
{
    VideoInput video;
    if (!video.open(movie, error))
        return false;
    Packet packet;
    int code = 0;
    while ((code = av_read_frame(video.input.context, packet.packet)) >= 0) {
        if (packet.packet->stream_index == video.stream) {
            const int64_t pts = packet.packet->pts != AV_NOPTS_VALUE ? packet.packet->pts : packet.packet->dts;
            if (pts != AV_NOPTS_VALUE)
                times->append(video.seconds(pts));
        }
        av_packet_unref(packet.packet);
    }
    if (code != AVERROR_EOF) {
        *error = errorText(code);
        return false;
    }
    std::sort(times->begin(), times->end());
    return true;
}

QList<R::AnimationFrame> movieFramesAt(const QString& movie, const QList<double>& times, double maxSide)
{
    QList<R::AnimationFrame> frames;
    VideoInput video;
    QString error;
    if (!video.open(movie, &error) || !video.openDecoder())
        return frames;
    Frame frame;
    Packet packet;
    Scaler scaler;
    PaddedPicture::Buffer scaled;
    AVStream* stream = video.input.context->streams[video.stream];
    // The last decoded frame's time: decoding on from there is cheaper than
    // from a key frame before it.
    double decoded = -INFINITY;
    for (double time : times) {
        // Any frame at or just after the time serves.
        video.unwanted = [time](double t) { return t < time - 0.0005; };
        const auto target = int64_t(std::floor(time / video.timeBase));
        const int key = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
        const double keyTime = key >= 0 ? video.seconds(avformat_index_get_entry(stream, key)->timestamp) : -INFINITY;
        if (!(decoded < time && keyTime <= decoded)) {
            if (av_seek_frame(video.input.context, video.stream, target, AVSEEK_FLAG_BACKWARD) < 0)
                continue;
            avcodec_flush_buffers(video.decoder.context);
        }
        bool found = false;
        while (video.next(frame.frame, packet.packet)) {
            decoded = frameSeconds(video, frame.frame);
            if (decoded > time - 0.0005) {
                found = true;
                break;
            }
            av_frame_unref(frame.frame);
        }
        if (!found)
            continue;
        R::AnimationFrame out;
        std::tie(out.width, out.height) = fitted(frame.frame->width, frame.frame->height, maxSide, maxSide);
        if (scaleInto(scaler, scaled, frame.frame, out))
            frames.append(std::move(out));
        av_frame_unref(frame.frame);
    }
    return frames;
}

R::AnimationOutcome exportAnimation(const R::AnimationSettings& settings, int* frames, QString* error)
{
    const auto n = int(settings.keptTimes.size());
    VideoInput video;
    if (n == 0 || settings.delays.size() != n || !video.open(settings.movie, error))
        return R::AnimationOutcome::unreadableMovie;
    if (!video.openDecoder()) {
        *error = QStringLiteral("no decoder for the movie's video");
        return R::AnimationOutcome::unreadableMovie;
    }
    if (!settings.apng && !settings.mapFrame) {
        *error = QStringLiteral("a GIF needs a palette");
        return R::AnimationOutcome::encodeFailed;
    }
    const AVCodecParameters* parameters = video.input.context->streams[video.stream]->codecpar;
    if (parameters->width < 1 || parameters->height < 1)
        return R::AnimationOutcome::unreadableMovie;
    const auto [width, height] = fitted(parameters->width, parameters->height, settings.maxWidthPixels, INFINITY);

    std::unique_ptr<AnimationWriter> writer;
    if (settings.apng)
        writer = std::make_unique<ApngWriter>();
    else
        writer = makeGifWriter(settings.sharedPalette, settings.unchangedIndex);
    if (!writer->open(settings.target, width, height, error))
        return R::AnimationOutcome::encodeFailed;

    const int limit = settings.tasks > 0 ? settings.tasks : std::max(QThread::idealThreadCount() - 1, 2);
    MappingPool pool(limit, settings);
    Frame frame;
    Packet packet;
    Scaler scaler;
    PaddedPicture::Buffer buffer;
    std::shared_ptr<const R::AnimationFrame> previous;
    int next = 0;
    int written = 0;
    bool failed = false;
    video.unwanted = [&keptTimes = settings.keptTimes](double t) {
        const auto at = std::lower_bound(keptTimes.cbegin(), keptTimes.cend(), t - 0.0005);
        return at == keptTimes.cend() || std::fabs(*at - t) >= 0.0005;
    };
    const auto writeOne = [&] {
        std::optional<Mapped> mapped = pool.take(written);
        if (!mapped || !writer->write(*mapped, settings.delays[written], error)) {
            if (!mapped && error->isEmpty())
                *error = QStringLiteral("a frame could not be mapped onto colours");
            return false;
        }
        ++written;
        if (settings.progress)
            settings.progress(double(written) / n);
        return true;
    };
    while (!failed && next < n && video.next(frame.frame, packet.packet)) {
        const double t = frameSeconds(video, frame.frame);
        if (!(std::fabs(t - settings.keptTimes[next]) < 0.0005 || t > settings.keptTimes[next])) {
            av_frame_unref(frame.frame);
            continue;
        }
        auto scaled = std::make_shared<R::AnimationFrame>();
        scaled->width = width;
        scaled->height = height;
        const bool ok = scaleInto(scaler, buffer, frame.frame, *scaled);
        av_frame_unref(frame.frame);
        if (!ok) {
            *error = QStringLiteral("a frame could not be scaled");
            failed = true;
            break;
        }
        // Frames held stay bounded: those mapping or waiting, and this one.
        while (!failed && next - written >= limit)
            failed = !writeOne();
        if (failed)
            break;
        if (previous && settings.unchangedIndex >= 0)
            settle(*scaled, *previous, settings.stillTolerance);
        pool.submit(next++, scaled, previous);
        previous = std::move(scaled);
    }
    // What was started finishes before anything is reported.
    while (!failed && written < next)
        failed = !writeOne();
    if (failed)
        return R::AnimationOutcome::encodeFailed;
    if (written != n) {
        *error = QStringLiteral("the movie has %1 of %2 frames").arg(written).arg(n);
        return R::AnimationOutcome::encodeFailed;
    }
    if (frames)
        *frames = written;
    return writer->finish(error) ? R::AnimationOutcome::written : R::AnimationOutcome::encodeFailed;
}

}  // namespace AnimationExport
