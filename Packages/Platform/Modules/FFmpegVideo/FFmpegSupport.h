#pragma once
// What the FFmpeg module's readers share: owners of the FFmpeg objects, freed on
// every way out, and the steps that open a file and a decoder.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace FFmpegSupport {

struct Format {
    AVFormatContext* context = nullptr;
    ~Format() { avformat_close_input(&context); }
};
struct Codec {
    AVCodecContext* context = nullptr;
    ~Codec() { avcodec_free_context(&context); }
};
struct Packet {
    AVPacket* packet = av_packet_alloc();
    ~Packet() { av_packet_free(&packet); }
};
struct Frame {
    AVFrame* frame = av_frame_alloc();
    ~Frame() { av_frame_free(&frame); }
};

// Opens the file and reads its streams' parameters; false when either fails.
inline bool openInput(Format& format, const char* path)
{
    return avformat_open_input(&format.context, path, nullptr, nullptr) >= 0 &&
           avformat_find_stream_info(format.context, nullptr) >= 0;
}

// Opens the decoder for a stream with these parameters; false when it cannot.
inline bool openDecoder(Codec& codec, const AVCodec* decoder, const AVCodecParameters* parameters)
{
    codec.context = avcodec_alloc_context3(decoder);
    return codec.context && avcodec_parameters_to_context(codec.context, parameters) >= 0 &&
           avcodec_open2(codec.context, decoder, nullptr) >= 0;
}

}  // namespace FFmpegSupport
