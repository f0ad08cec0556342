#pragma once
// Animated pictures (GIF through giflib, APNG through libavcodec) made from a
// recorded movie: the entry points of the same names.
#include "Platform/Recording/RecordingModule.h"

namespace AnimationExport {

bool movieFrameTimes(const QString& movie, QList<double>* times, QString* error);
QList<Platform::Recording::AnimationFrame> movieFramesAt(const QString& movie, const QList<double>& times,
                                                         double maxSide);
Platform::Recording::AnimationOutcome exportAnimation(const Platform::Recording::AnimationSettings& settings,
                                                      int* frames, QString* error);

}  // namespace AnimationExport
