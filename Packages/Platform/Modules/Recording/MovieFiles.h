#pragma once
// The recording module's whole-file steps: remux, probe and the sound mix.
#include "Platform/Recording/RecordingModule.h"
#include "RecordingSupport.h"

namespace MovieFiles {

// Creates the file exclusively (it must not exist) so that no other file is
// ever written over; the reason on failure.
bool reserve(const QString& path, QString* error);
// An output of the named format writing to the path.
bool openOutput(RecordingSupport::Output& output, const char* format, const QString& path, QString* error);

bool remuxToMP4(const QString& source, const QString& destination, QString* error);
// The same stream copy into the muxer named `format` ("mp4", "ipod").
bool remux(const QString& source, const QString& destination, const char* format, QString* error);
Platform::Recording::MovieProbe probe(const QString& path);
Platform::Recording::MovieProbe probeReadable(const QString& path);
Platform::Recording::MixOutcome mixIfNeeded(const QString& source, const QString& output, QString* error);
// A movie of sound alone with two or more tracks: `output` (muxer `format`)
// gets them mixed into one stereo AAC track of `bitRate`; otherwise unchanged.
Platform::Recording::MixOutcome mixSoundOnly(const QString& source, const QString& output, const char* format,
                                             int64_t bitRate, QString* error);

}  // namespace MovieFiles
