#include "RecordingSupport.h"

#include "Platform/Recording/RecordingModule.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>

namespace RecordingSupport {

bool openAacEncoder(Codec& codec, int64_t bitRate, QString* error, int channels)
{
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder) {
        *error = QStringLiteral("no AAC encoder");
        return false;
    }
    codec.context = avcodec_alloc_context3(encoder);
    AVCodecContext* c = codec.context;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = Platform::Recording::kSampleRate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = bitRate;
    c->time_base = AVRational{1, Platform::Recording::kSampleRate};
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int code = avcodec_open2(c, encoder, nullptr);
    if (code < 0) {
        *error = QStringLiteral("AAC encoder: ") + errorText(code);
        return false;
    }
    return true;
}

int createLocked(const QString& path, QString* error)
{
    const int fd = ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

bool encodeInto(AVCodecContext* encoder, AVStream* stream, AVFrame* frame, AVFormatContext* output, QString* error)
{
    int code = avcodec_send_frame(encoder, frame);
    if (code < 0 && code != AVERROR_EOF) {
        *error = errorText(code);
        return false;
    }
    Packet packet;
    for (;;) {
        code = avcodec_receive_packet(encoder, packet.packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0) {
            *error = errorText(code);
            return false;
        }
        packet.packet->stream_index = stream->index;
        av_packet_rescale_ts(packet.packet, encoder->time_base, stream->time_base);
        code = av_interleaved_write_frame(output, packet.packet);
        if (code < 0 || output->pb->error < 0) {
            *error = errorText(code < 0 ? code : output->pb->error);
            return false;
        }
    }
}

bool keepDecodingTimesRising(AVPacket* packet, int64_t& last)
{
    bool moved = false;
    if (packet->dts != AV_NOPTS_VALUE && last != AV_NOPTS_VALUE && packet->dts <= last) {
        packet->dts = last + 1;
        if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts)
            packet->pts = packet->dts;
        moved = true;
    }
    if (packet->dts != AV_NOPTS_VALUE)
        last = packet->dts;
    return moved;
}

}  // namespace RecordingSupport
