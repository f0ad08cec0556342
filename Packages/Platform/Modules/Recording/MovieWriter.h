#pragma once
// Writes one recording: H.264 video encoded from BGRA frames and one AAC track
// per sound source into a fragmented QuickTime movie, through a file of our own
// (exclusive, 0600, locked while written) so that a write failure is seen at
// once and what was written stays playable.
#include "PaddedPicture.h"
#include "Platform/Recording/PauseTimeline.h"
#include "Platform/Recording/RecordingModule.h"
#include "RecordingSupport.h"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

class MovieWriter {
public:
    using Settings = Platform::Recording::WriterSettings;
    using Counts = Platform::Recording::WriterCounts;
    using Outcome = Platform::Recording::WriterOutcome;

    static std::unique_ptr<MovieWriter> create(const Settings& settings, QString* error);
    ~MovieWriter();

    bool appendVideo(const uint8_t* bgra, int stride, int64_t slot);
    void appendAudio(int track, const float* samples, int frames, int64_t position);
    void markResume();
    // A pause from slot `from` to slot `to`: exactly that stretch is cut.
    void markPause(int64_t from, int64_t to);
    // Asks for x264's fastest preset (true) or the settings' one; the switch
    // happens at the next frame, which becomes a key frame.
    void setFastEncoding(bool fast);
    int encoderSwitches() const { return m_encoderSwitches; }
    QString error() const;
    // Whether the movie's disk still has room for the next write. Once it has
    // not, writing has failed as a write failing on a full disk fails it: the
    // muxer holds up to a fragment back, so a write would otherwise fail only
    // seconds later, or never while the screen stays still.
    bool checkRoom();
    // Time spent converting frames to YUV and encoding them, in total.
    std::pair<int64_t, int64_t> stageMicroseconds() const;
    Counts counts() const;
    // With `endSlot`, the recording's end: the last picture is held until
    // then, so a still screen lasts as long as it was recorded, and sound
    // that had not come by then is silence to the same end.
    Outcome finish(Counts* counts, QString* error, std::optional<int64_t> endSlot = std::nullopt);
    void cancel();

private:
    struct AudioTrack {
        RecordingSupport::Codec encoder;
        AVStream* stream = nullptr;
        // Interleaved samples not yet encoded; the first is at `pendingStart`.
        std::vector<float> pending;
        int64_t pendingStart = 0;
        // Samples held while a resume waits for its first frame.
        struct Held {
            std::vector<float> samples;
            int64_t position;
        };
        std::vector<Held> held;
        int64_t heldFrames = 0;
    };

    MovieWriter() = default;
    bool open(const Settings& settings, QString* error);
    bool openVideoEncoder(const QString& preset, RecordingSupport::Codec& codec, QString* error) const;
    bool addVideo(QString* error);
    void switchEncoder();
    bool addAudio(AudioTrack& track, QString* error);
    void placeAudio(AudioTrack& track, const float* samples, int frames, int64_t position);
    void placeHeldAudio();
    // Repeats the last picture so that it lasts until `endSlot`; the movie's
    // end in its own ticks.
    int64_t holdUntil(int64_t endSlot);
    void encodeAudio(AudioTrack& track, bool flush);
    bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame);
    // Encodes a picture (nullptr: drains the encoder). Each packet is written
    // once the next one is out, with its true duration: the muxer ends a
    // fragment at the sound's pace too, and a packet without a duration ends
    // the fragment at its own start, where the next fragment then begins.
    bool encodeVideo(AVFrame* frame);
    // Writes the held packet lasting until `nextDts` (encoder ticks).
    bool writeHeldVideo(int64_t nextDts);
    void fail(const QString& text);
    void closeFile();
    static int writeCallback(void* opaque, uint8_t* buffer, int size);
    static int64_t seekCallback(void* opaque, int64_t offset, int whence);

    mutable std::mutex m_mutex;
    Settings m_settings;
    int m_fps = 30;
    int m_fd = -1;
    int64_t m_written = 0;
    int m_writeErrno = 0;
    RecordingSupport::Output m_output;
    AVIOContext* m_io = nullptr;
    RecordingSupport::Codec m_video;
    AVStream* m_videoStream = nullptr;
    SwsContext* m_scaler = nullptr;
    // A copy of frames whose width lets libswscale read past the caller's last row.
    PaddedPicture::Buffer m_padded;
    RecordingSupport::Frame m_frame;
    // The newest video packet, in encoder ticks, until the next one is out.
    RecordingSupport::Packet m_heldVideo;
    bool m_holdsVideo = false;
    // The movie's end in encoder ticks, once finish knows it.
    int64_t m_finalEnd = 0;
    std::vector<std::unique_ptr<AudioTrack>> m_audio;
    // Index into m_audio of the system sound (0) and the microphone (1), or -1.
    int m_trackOf[2] = {-1, -1};
    Platform::Recording::PauseTimeline m_timeline{30, 30};
    bool m_resumePending = false;
    bool m_wantsFast = false;
    bool m_fast = false;
    bool m_switchRefused = false;
    int m_encoderSwitches = 0;
    bool m_sessionStarted = false;
    int64_t m_firstPts = 0;
    int64_t m_lastPts = -1;
    int64_t m_sessionStartSamples = 0;
    int64_t m_appended = 0;
    int64_t m_dropped = 0;
    int64_t m_convertMicroseconds = 0;
    int64_t m_encodeMicroseconds = 0;
    QString m_error;
    bool m_closed = false;
};
