#pragma once
// Turns a finished recording into the MP4 the user receives (samples copied,
// index first) and mixes several sound tracks into one before that. Both run
// in the recording module, loaded on first use; failures are RecordingErrors.
#include <QSize>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace NebrikShared {

namespace MovieRemuxer {

// Writes the MP4 beside its final name in `folder` and moves it in under
// `name`, or "<stem> (2).mp4" … when that is taken: nothing is ever replaced.
// Returns the delivered path; throws RecordingError.
QString remuxToMP4(const QString& source, const QString& folder, const QString& name, mode_t mode);

// Whether the delivered file is complete: it opens with the source's streams
// (kinds and codecs, in order) and a duration within 0.5 s of the source's,
// or, for a source cut short, every packet the source truly holds.
bool isFaithfulCopy(const QString& delivered, const QString& source);

// What a movie truly holds, read from its packets: the seconds they span and
// the frames of its first video track. Nothing when it cannot be read.
struct Contents {
    double duration = 0;
    int64_t videoFrames = 0;
};
std::optional<Contents> contents(const QString& movie);

// Whether a movie cut short holds nothing to deliver: it is not there, is
// empty, or reads with no packet in any stream. A movie that cannot be read
// is not taken for empty: it may hold what a later reader recovers.
bool holdsNothing(const QString& movie);

// The size in pixels of the movie's first video track, read from its header;
// nothing without one.
std::optional<QSize> pictureSize(const QString& movie);

}  // namespace MovieRemuxer

namespace RecordingAudioMixer {

// The movie to deliver: `source` itself when it has at most one sound track or
// no video, else a new movie in `workFolder` with the sound mixed into one
// track (the caller owns it). A failed mix leaves nothing behind; throws
// RecordingError.
QString mixIfNeeded(const QString& source, const QString& workFolder);

}  // namespace RecordingAudioMixer

}  // namespace NebrikShared
