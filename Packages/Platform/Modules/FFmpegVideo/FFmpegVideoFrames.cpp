// The video-frame module: decodes the first frame of a video file with the FFmpeg
// libraries. Built as a shared module of its own and loaded on first use by
// Platform::VideoFrames, so that FFmpeg stays out of the program's launch.
#include "Platform/Media/VideoFrames.h"

#include "FFmpegSupport.h"
#include "PaddedPicture.h"

#include <QImage>
#include <QTransform>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

using namespace FFmpegSupport;

// Reading gives up after this many packets without a decoded frame: a broken file
// must not make the caller wait through all of it.
constexpr int kMaxPackets = 4096;
// Larger frames are refused rather than allocated.
constexpr int kMaxDimension = 16384;

// The first video stream that is a moving picture: cover art attached to an audio
// file is a still, not a video.
int videoStreamIndex(AVFormatContext* format)
{
    const int best = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best >= 0 && !(format->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return best;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    }
    return -1;
}

bool decodeFirstFrame(AVFormatContext* format, int streamIndex, AVCodecContext* codec, AVFrame* frame)
{
    Packet packet;
    if (!packet.packet)
        return false;
    for (int count = 0; count < kMaxPackets; ++count) {
        const int read = av_read_frame(format, packet.packet);
        if (read < 0)
            break;
        if (packet.packet->stream_index != streamIndex) {
            av_packet_unref(packet.packet);
            continue;
        }
        const int sent = avcodec_send_packet(codec, packet.packet);
        av_packet_unref(packet.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            continue;  // a damaged packet; the next key frame may still decode
        const int received = avcodec_receive_frame(codec, frame);
        if (received == 0)
            return true;
        if (received != AVERROR(EAGAIN))
            return false;
    }
    // End of the file: the decoder may still hold delayed frames.
    avcodec_send_packet(codec, nullptr);
    return avcodec_receive_frame(codec, frame) == 0;
}

QImage toImage(const AVFrame* frame)
{
    const int width = frame->width;
    const int height = frame->height;
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension)
        return QImage();
    SwsContext* scaler = sws_getContext(width, height, AVPixelFormat(frame->format), width, height, AV_PIX_FMT_RGBA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return QImage();
    // Converted into rows libswscale may write whole, then copied into the
    // image's own rows.
    PaddedPicture::Buffer converted;
    const bool ok =
        converted.allocate(width, height, 4) && converted.scaleFrom(scaler, frame->data, frame->linesize, height);
    sws_freeContext(scaler);
    if (!ok)
        return QImage();
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        return QImage();
    converted.copyRows(image.bits(), image.bytesPerLine(), std::size_t(width) * 4);
    return image;
}

// Pixels that are not square are shown at their display aspect ratio.
QImage applySampleAspectRatio(const QImage& image, AVRational ratio)
{
    if (ratio.num <= 0 || ratio.den <= 0 || ratio.num == ratio.den)
        return image;
    const double width = image.width() * double(ratio.num) / ratio.den;
    if (!std::isfinite(width) || width < 1 || width > kMaxDimension)
        return image;
    return image.scaled(int(std::lround(width)), image.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The display matrix says how the stored picture is to be shown: a recording made
// with the phone upright is stored sideways with a 90° matrix. Its linear part
// maps picture coordinates (y down) to display coordinates exactly as QTransform
// does, so rotations and mirrorings both come out right.
QImage applyDisplayMatrix(const QImage& image, const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return image;
    int32_t matrix[9];
    std::memcpy(matrix, data, sizeof matrix);
    const double angle = av_display_rotation_get(matrix);
    if (std::isnan(angle))
        return image;  // a degenerate matrix: show the picture as stored
    // 16.16 fixed point.
    double a = matrix[0] / 65536.0, b = matrix[1] / 65536.0;
    double c = matrix[3] / 65536.0, d = matrix[4] / 65536.0;
    // Only the orientation counts; the scale is the stream's business.
    const double scaleX = std::hypot(a, c), scaleY = std::hypot(b, d);
    if (scaleX <= 0 || scaleY <= 0)
        return image;
    a /= scaleX;
    c /= scaleX;
    b /= scaleY;
    d /= scaleY;
    // Snap near-right angles so a quarter turn does not resample the picture.
    auto snap = [](double v) {
        return std::fabs(v) < 1e-3 ? 0.0 : (std::fabs(std::fabs(v) - 1) < 1e-3 ? std::copysign(1.0, v) : v);
    };
    const QTransform transform(snap(a), snap(b), snap(c), snap(d), 0, 0);
    if (transform.isIdentity())
        return image;
    return image.transformed(transform, Qt::SmoothTransformation);
}

}  // namespace

extern "C" Q_DECL_EXPORT bool stiktoVideoFirstFrame(const char* path, int maxPixel, QImage* out)
{
    if (!path || !out || maxPixel < 1)
        return false;
    Format format;
    if (!openInput(format, path))
        return false;
    const int streamIndex = videoStreamIndex(format.context);
    if (streamIndex < 0)
        return false;
    AVStream* stream = format.context->streams[streamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return false;
    Codec codec;
    if (!openDecoder(codec, decoder, stream->codecpar))
        return false;
    Frame frame;
    if (!frame.frame || !decodeFirstFrame(format.context, streamIndex, codec.context, frame.frame))
        return false;
    QImage image = toImage(frame.frame);
    if (image.isNull())
        return false;
    AVRational aspect = frame.frame->sample_aspect_ratio;
    if (aspect.num <= 0)
        aspect = stream->sample_aspect_ratio;
    image = applyDisplayMatrix(applySampleAspectRatio(image, aspect), stream);
    *out = image;
    return !out->isNull();
}
