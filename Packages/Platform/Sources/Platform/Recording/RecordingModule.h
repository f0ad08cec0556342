#pragma once
// What libstikto-recording.so exports: one function answering a table of entry
// points. The module carries FFmpeg, PulseAudio and the capture extensions of
// X, so the program maps none of them until a recording is made. Shared by the
// module and its loader (Platform/Recording/MovieFiles.h) only.
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace Platform::Recording {

// One movie being written: an H.264 video track and one AAC track per sound
// source, fragmented so that what was written survives a crash.
struct WriterSettings {
    // Opened exclusively (it must not exist), mode 0600, locked while written.
    QString path;
    int width = 0;
    int height = 0;
    int fps = 30;
    // Sound tracks, in this order, when present.
    bool systemAudio = false;
    bool microphone = false;
    // The x264 speed preset ("veryfast"; "ultrafast" for a machine that cannot keep up).
    QString preset = QStringLiteral("veryfast");
    // Writes fail once this many bytes are written (a full disk, for tests); 0: no limit.
    int64_t writeLimit = 0;
};

struct WriterCounts {
    int64_t appendedFrames = 0;
    int64_t droppedFrames = 0;
    // Seconds from the first to the last written frame, pauses cut out.
    double duration = 0;
};

// How finish() ended.
enum class WriterOutcome { completed, noFrames, failed };

struct MovieStream {
    // "video" or "audio".
    QString type;
    // FFmpeg's codec name ("h264", "aac").
    QString codec;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    int64_t bitRate = 0;
    // The packets that can be read whole (probeReadable only).
    int64_t packets = 0;
};
struct MovieProbe {
    bool ok = false;
    QString error;
    QString format;
    double duration = 0;
    QList<MovieStream> streams;
};

enum class MixOutcome { unchanged, mixed, failed };

enum class SoundEvent { noServer, noMicrophone, noSound, lost, back };

// One screen recording: grabbed from the X screen, with its sound, into a
// movie written as above.
struct CaptureSettings {
    WriterSettings writer;
    // What is grabbed, in X root pixels; its size is the movie's.
    QRect sourceRect;
    bool showsCursor = true;
    // A window's recording: only these top-level windows (the window's frame
    // and any admitted ones), each from its own picture, whole even where
    // others cover it. Empty: the screen as it is.
    QList<uint32_t> onlyWindows;
    // Told once, on a thread of the module, when writing fails while recording.
    std::function<void(const QString& error)> onRuntimeError;
    // The peak sound level (0…1), at most every 0.05 s, on PulseAudio's thread.
    std::function<void(float level)> onAudioLevel;
    // The sound asked for: missing at the start (the recording goes on without
    // it), lost while recording (silence from then on) and back. On the
    // starting thread for a start, else on PulseAudio's.
    std::function<void(SoundEvent event)> onSound;
    // The sound opened by soundOpen for this recording (when its countdown
    // started), so that the server sends by the time the picture starts; none:
    // the start opens it. Taken over by captureStart whatever it answers.
    void* sound = nullptr;
};
// Frames in flight between grabbing and encoding: a slot with none free is dropped.
inline constexpr int kFramePool = 6;

// Animated pictures made from a movie.
struct AnimationFrame {
    // width × height BGRA pixels, rows back to back.
    std::vector<uint8_t> bgra;
    int width = 0;
    int height = 0;
};
enum class AnimationOutcome { written, unreadableMovie, encodeFailed };
struct AnimationSettings {
    QString movie;
    // Created exclusively (it must not exist), mode 0600.
    QString target;
    // The movie's frames at these times (seconds, ascending), each shown for
    // its delay (seconds).
    QList<double> keptTimes;
    QList<double> delays;
    // Wider frames are scaled down to this width; none is enlarged.
    double maxWidthPixels = 1000;
    bool apng = false;
    // GIF: fills one palette index per pixel of a frame and answers that
    // palette; `previous` is the frame before it (none for the first). Several
    // frames at once, on the export's own threads.
    std::function<QList<uint32_t>(const AnimationFrame& frame, const AnimationFrame* previous,
                                  std::vector<uint8_t>& indices)>
        mapFrame;
    // GIF: written once as the global colour map; frames whose palette is
    // this one carry no map of their own. Empty: every frame has its own.
    QList<uint32_t> sharedPalette;
    // GIF with a shared palette of fewer than 256 colours: the index mapFrame
    // gives a pixel that shows what the frame before showed there. Each frame
    // after the first is then stored as the rectangle that changed, with this
    // index transparent where that makes it smaller. -1: every frame whole.
    int unchangedIndex = -1;
    // With unchangedIndex: a pixel whose channels all lie within this many
    // levels of the frame before is given the frame before's colour first, so
    // that a compressed movie's noise over still areas is no change. Each
    // pixel is compared with the colour it was last given, so slow changes
    // still come through once they add up. 0: only equal colours.
    int stillTolerance = 0;
    // After each written frame, with the fraction written, on the export's thread.
    std::function<void(double)> progress;
    // Frames mapped at once; 0: max(processors − 1, 2).
    int tasks = 0;
};

struct ModuleEntryPoints {
    int version;

    // Writer. create answers nullptr and the reason when the file or the
    // encoders cannot be set up.
    void* (*writerCreate)(const WriterSettings& settings, QString* error);
    // One frame of BGRA pixels (width × height, `stride` bytes a row) for slot
    // `slot` (1/fps s each since the start). False when it was not written.
    bool (*writerAppendVideo)(void* writer, const uint8_t* bgra, int stride, int64_t slot);
    // Interleaved stereo float samples at 48 kHz of track 0 (system sound) or 1
    // (microphone), the first at sample `position` since the start.
    void (*writerAppendAudio)(void* writer, int track, const float* samples, int frames, int64_t position);
    void (*writerMarkResume)(void* writer);
    // The first write error since the start, empty while none.
    QString (*writerError)(void* writer);
    WriterCounts (*writerCounts)(void* writer);
    // Completes the file and frees the writer. Without a written frame the
    // file is removed (noFrames); a failure keeps what was written.
    WriterOutcome (*writerFinish)(void* writer, WriterCounts* counts, QString* error);
    // Abandons the file (removed) and frees the writer.
    void (*writerCancel)(void* writer);

    // Stream copy into an MP4 whose index precedes its data; the destination
    // must not exist. False with the reason; nothing is left behind then.
    bool (*remuxToMP4)(const QString& source, const QString& destination, QString* error);
    // With two or more sound tracks and a video track, writes `output` with the
    // video copied and the sound mixed into one AAC track; otherwise unchanged.
    MixOutcome (*mixIfNeeded)(const QString& source, const QString& output, QString* error);
    MovieProbe (*probe)(const QString& path);

    // A recording. start answers nullptr and the reason when the screen or the
    // writer cannot be set up; the movie's sound tracks follow what the sound
    // server offers (no microphone without a default source, no sound without
    // a server, each told through onSound). stop completes the movie as writerFinish does; both stop and
    // cancel free the session.
    void* (*captureStart)(const CaptureSettings& settings, QString* error, bool* hasMicrophone);
    void (*captureUpdateSourceRect)(void* session, const QRect& rect);
    void (*capturePause)(void* session);
    void (*captureResume)(void* session);
    WriterOutcome (*captureStop)(void* session, WriterCounts* counts, QString* error);
    void (*captureCancel)(void* session);
    // The program's own top-level windows (with their frames in root pixels)
    // to leave out of the picture; the grab composes the others' pictures
    // while one of these meets the recorded rectangle.
    void (*captureSetLeftOutWindows)(void* session, const QList<QPair<uint32_t, QRect>>& windows);
    // x264's fastest preset (true) or the settings' one from the next frame
    // on, which becomes a key frame; the movie stays one H.264 stream. A
    // recording does this by itself while frames wait for the encoder.
    void (*writerSetFastEncoding)(void* writer, bool fast);

    // The presentation times (seconds, ascending) of the movie's first video
    // track, read from its packets without decoding. False without a video
    // track or when the movie cannot be read to its end.
    bool (*movieFrameTimes)(const QString& movie, QList<double>* times, QString* error);
    // Frames near the times, each decoded from the key frame before it and
    // scaled to fit a square of `maxSide`; a time that fails is left out.
    QList<AnimationFrame> (*movieFramesAt)(const QString& movie, const QList<double>& times, double maxSide);
    // Writes the animation: one sequential decoder, the frames mapped in
    // parallel and written in order, at most `tasks` + 1 frames held.
    AnimationOutcome (*exportAnimation)(const AnimationSettings& settings, int* frames, QString* error);

    // As probe, with what the movie truly holds: every packet read (as the
    // remux reads them, a broken one left out), counted per stream, and the
    // duration they span. A movie cut short announces more than it holds.
    MovieProbe (*probeReadable)(const QString& path);
    // Opens the sound a recording will ask for ahead of its start: the
    // sources record into nothing until captureStart takes them over (given
    // as CaptureSettings::sound). A source that cannot be opened is told at
    // that start, as one that cannot be opened then. soundClose frees one
    // that no start took.
    void* (*soundOpen)(bool systemAudio, bool microphone);
    void (*soundClose)(void* sound);
};

inline constexpr int kModuleVersion = 6;
inline constexpr char kModuleBaseName[] = "stikto-recording";
inline constexpr char kEntryPointsSymbol[] = "stiktoRecordingEntryPoints";
inline constexpr int kSampleRate = 48000;
inline constexpr int kAudioBitRate = 128000;

}  // namespace Platform::Recording
