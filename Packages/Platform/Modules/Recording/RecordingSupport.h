#pragma once
// What the recording module's parts share: owners of FFmpeg objects, freed on
// every way out, and FFmpeg's error codes as text.
#include "../FFmpegVideo/FFmpegSupport.h"

#include <QString>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace RecordingSupport {

inline QString errorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// The owners the module's video-frame reader uses, shared.
using Input = FFmpegSupport::Format;
using FFmpegSupport::Codec;
using FFmpegSupport::Frame;
using FFmpegSupport::Packet;

struct Resampler {
    SwrContext* context = nullptr;
    ~Resampler() { swr_free(&context); }
};
// An output file opened by name; closed (and its context freed) on the way out.
struct Output {
    AVFormatContext* context = nullptr;
    ~Output()
    {
        if (context && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// Opens the file and reads its streams' parameters; the reason on failure.
inline bool openInput(Input& input, const QString& path, QString* error)
{
    const QByteArray name = path.toUtf8();
    int code = avformat_open_input(&input.context, name.constData(), nullptr, nullptr);
    if (code >= 0)
        code = avformat_find_stream_info(input.context, nullptr);
    if (code < 0 && error)
        *error = errorText(code);
    return code >= 0;
}

// An encoder or decoder context for the codec; false when it cannot be opened.
inline bool openDecoder(Codec& codec, const AVCodecParameters* parameters)
{
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        return false;
    codec.context = avcodec_alloc_context3(decoder);
    return codec.context && avcodec_parameters_to_context(codec.context, parameters) >= 0 &&
           avcodec_open2(codec.context, decoder, nullptr) >= 0;
}

// Opens the native AAC encoder for 48 kHz planar float (stereo unless told
// otherwise) at the given bit rate, with its header kept apart (as MP4 and
// QuickTime want).
bool openAacEncoder(Codec& codec, int64_t bitRate, QString* error, int channels = 2);

// Creates a recording's file exclusively (it must not exist), mode 0600, and
// locks it while it is written, so that a later start tells a live recording
// from a leftover; the descriptor, or -1 with the reason.
int createLocked(const QString& path, QString* error);

// Sends the frame (nullptr: the end of the stream) to the encoder and writes
// every packet it hands back into `stream` of `output`; false with the reason
// when encoding or writing fails.
bool encodeInto(AVCodecContext* encoder, AVStream* stream, AVFrame* frame, AVFormatContext* output, QString* error);

// Moves a copied packet's decoding time past `last` (the previous one of its
// stream, or AV_NOPTS_VALUE before the first) when it is not after it, by the
// least step, its presentation time with it when that would fall before it:
// the muxer refuses a stream whose decoding times do not rise, and one tick
// of the stream's time base is nothing anybody sees. Answers whether it moved;
// `last` becomes the packet's decoding time.
bool keepDecodingTimesRising(AVPacket* packet, int64_t& last);

// Places `frames` interleaved stereo samples that start at sample `at` after
// what `pending` holds from `pendingStart` on: what it holds already is not
// written again, and a gap before `at` is filled with silence.
inline void placeStereo(std::vector<float>& pending, int64_t pendingStart, const float* data, int frames, int64_t at)
{
    const int64_t expected = pendingStart + int64_t(pending.size() / 2);
    if (at + frames <= expected)
        return;
    int64_t skip = 0;
    if (at < expected)
        skip = expected - at;
    else if (at > expected)
        pending.insert(pending.end(), size_t(at - expected) * 2, 0.0f);
    pending.insert(pending.end(), data + skip * 2, data + size_t(frames) * 2);
}

}  // namespace RecordingSupport
