#pragma once
// Opens libstikto-recording.so on first use (never at launch) and answers its
// entry points; nullptr, with one warning, when it is missing or stale.
#include "Platform/Recording/RecordingModule.h"

namespace Platform::Recording {

const ModuleEntryPoints* entryPoints();

}  // namespace Platform::Recording
