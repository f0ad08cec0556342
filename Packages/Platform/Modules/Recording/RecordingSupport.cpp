#include "RecordingSupport.h"

#include "Platform/Recording/RecordingModule.h"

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

}  // namespace RecordingSupport
