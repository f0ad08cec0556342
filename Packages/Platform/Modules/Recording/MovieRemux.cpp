// Stream copy of a recording into an MP4 laid out for progressive playback,
// and the look at a movie's streams that tells a finished file from a broken
// one. Part of the recording module.
#include "MovieFiles.h"
#include "RecordingSupport.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace RecordingSupport;
namespace R = Platform::Recording;

namespace MovieFiles {

bool reserve(const QString& path, QString* error)
{
    const int fd = ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

bool openOutput(Output& output, const char* format, const QString& path, QString* error)
{
    // The file's name stays with the context: the MP4 muxer reopens it to move its index forward.
    const QByteArray name = path.toUtf8();
    if (avformat_alloc_output_context2(&output.context, nullptr, format, name.constData()) < 0 || !output.context) {
        *error = QStringLiteral("no %1 muxer").arg(QLatin1String(format));
        return false;
    }
    const int code = avio_open(&output.context->pb, name.constData(), AVIO_FLAG_WRITE);
    if (code < 0)
        *error = errorText(code);
    return code >= 0;
}

bool remuxToMP4(const QString& source, const QString& destination, QString* error)
{
    return remux(source, destination, "mp4", error);
}

bool remux(const QString& source, const QString& destination, const char* format, QString* error)
{
    if (!reserve(destination, error))
        return false;
    const bool ok = [&] {
        Input input;
        if (!openInput(input, source, error))
            return false;
        Output output;
        if (!openOutput(output, format, destination, error))
            return false;
        std::vector<int> map(input.context->nb_streams, -1);
        int mapped = 0;
        for (unsigned i = 0; i < input.context->nb_streams; ++i) {
            const AVCodecParameters* in = input.context->streams[i]->codecpar;
            if (in->codec_type != AVMEDIA_TYPE_VIDEO && in->codec_type != AVMEDIA_TYPE_AUDIO)
                continue;
            AVStream* stream = avformat_new_stream(output.context, nullptr);
            if (!stream || avcodec_parameters_copy(stream->codecpar, in) < 0) {
                *error = QStringLiteral("Could not configure the video writer");
                return false;
            }
            stream->codecpar->codec_tag = 0;
            stream->time_base = input.context->streams[i]->time_base;
            map[i] = mapped++;
        }
        if (mapped == 0) {
            *error = QStringLiteral("no video or sound in the movie");
            return false;
        }
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        int code = avformat_write_header(output.context, &options);
        av_dict_free(&options);
        if (code < 0) {
            *error = errorText(code);
            return false;
        }
        Packet packet;
        std::vector<int64_t> lastDts(map.size(), AV_NOPTS_VALUE);
        int64_t movedPackets = 0;
        // A recording cut short ends in a broken fragment: what reads is kept.
        while (av_read_frame(input.context, packet.packet) >= 0) {
            const int index = packet.packet->stream_index;
            // The last packet of a cut-off file may reach past its end.
            if (index < 0 || index >= int(map.size()) || map[size_t(index)] < 0 ||
                (packet.packet->flags & AV_PKT_FLAG_CORRUPT)) {
                av_packet_unref(packet.packet);
                continue;
            }
            AVStream* out = output.context->streams[map[size_t(index)]];
            av_packet_rescale_ts(packet.packet, input.context->streams[index]->time_base, out->time_base);
            if (keepDecodingTimesRising(packet.packet, lastDts[size_t(index)]))
                ++movedPackets;
            packet.packet->stream_index = out->index;
            packet.packet->pos = -1;
            code = av_interleaved_write_frame(output.context, packet.packet);
            if (code < 0) {
                *error = errorText(code);
                return false;
            }
        }
        if (movedPackets > 0)
            std::fprintf(stderr, "[Nebrik] %lld packets of %s came at or before their predecessor; moved after it\n",
                         static_cast<long long>(movedPackets), source.toUtf8().constData());
        code = av_write_trailer(output.context);
        if (code < 0) {
            *error = errorText(code);
            return false;
        }
        return true;
    }();
    if (!ok)
        QFile::remove(destination);
    return ok;
}

R::MovieProbe probe(const QString& path)
{
    R::MovieProbe result;
    Input input;
    if (!openInput(input, path, &result.error))
        return result;
    result.ok = true;
    result.format = QString::fromUtf8(input.context->iformat->name);
    if (input.context->duration != AV_NOPTS_VALUE)
        result.duration = double(input.context->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < input.context->nb_streams; ++i) {
        const AVStream* stream = input.context->streams[i];
        const AVCodecParameters* p = stream->codecpar;
        R::MovieStream s;
        s.type = p->codec_type == AVMEDIA_TYPE_VIDEO   ? QStringLiteral("video")
                 : p->codec_type == AVMEDIA_TYPE_AUDIO ? QStringLiteral("audio")
                                                       : QStringLiteral("other");
        s.codec = QString::fromUtf8(avcodec_get_name(p->codec_id));
        s.width = p->width;
        s.height = p->height;
        s.sampleRate = p->sample_rate;
        s.channels = p->ch_layout.nb_channels;
        s.bitRate = p->bit_rate;
        result.streams.append(s);
        if (result.duration <= 0 && stream->duration != AV_NOPTS_VALUE)
            result.duration = std::max(result.duration, double(stream->duration) * av_q2d(stream->time_base));
    }
    return result;
}

R::MovieProbe probeReadable(const QString& path)
{
    R::MovieProbe result = probe(path);
    if (!result.ok)
        return result;
    Input input;
    if (!openInput(input, path, &result.error) || int(input.context->nb_streams) != result.streams.size()) {
        result.ok = false;
        return result;
    }
    const size_t count = input.context->nb_streams;
    std::vector<int64_t> first(count, AV_NOPTS_VALUE), end(count, AV_NOPTS_VALUE);
    Packet packet;
    // The remux's own rule: reading ends at the first packet that cannot be read.
    while (av_read_frame(input.context, packet.packet) >= 0) {
        const int index = packet.packet->stream_index;
        const int64_t at = packet.packet->pts != AV_NOPTS_VALUE ? packet.packet->pts : packet.packet->dts;
        if (index >= 0 && size_t(index) < count && !(packet.packet->flags & AV_PKT_FLAG_CORRUPT)) {
            ++result.streams[index].packets;
            if (at != AV_NOPTS_VALUE) {
                const size_t i = size_t(index);
                first[i] = first[i] == AV_NOPTS_VALUE ? at : std::min(first[i], at);
                end[i] = std::max(end[i] == AV_NOPTS_VALUE ? at : end[i],
                                  at + std::max<int64_t>(packet.packet->duration, 0));
            }
        }
        av_packet_unref(packet.packet);
    }
    result.duration = 0;
    for (size_t i = 0; i < count; ++i)
        if (first[i] != AV_NOPTS_VALUE)
            result.duration =
                std::max(result.duration, double(end[i] - first[i]) * av_q2d(input.context->streams[i]->time_base));
    return result;
}

}  // namespace MovieFiles
