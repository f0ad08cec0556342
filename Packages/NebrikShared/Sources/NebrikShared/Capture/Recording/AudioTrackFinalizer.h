#pragma once
// Turns the movie of a recording of sound alone into its M4A file: one track
// is copied as stored (never re-encoded), two are mixed into one stereo AAC
// track of 192 kb/s. The file is written under a temporary name in the folder
// and then moved to its name without replacing anything there (a taken name
// becomes "<name> (2).m4a"), so two recordings finished in the same second
// both stay. Success removes the movie; any failure keeps it and leaves
// nothing in the folder. Blocking: run off the main thread.
#include <QString>

namespace NebrikShared {

namespace AudioTrackFinalizer {

inline constexpr int kMixBitRate = 192000;

// The path of the written file. Throws RecordingError: noAudioCaptured for a
// movie without sound (the folder untouched), writerFailed with the reason
// otherwise.
QString finalize(const QString& movie, const QString& folder, const QString& name);

}  // namespace AudioTrackFinalizer

}  // namespace NebrikShared
