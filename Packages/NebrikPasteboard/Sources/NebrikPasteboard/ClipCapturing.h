#pragma once
// How an application drives its clipboard recorder. Each operation returns once
// its effect is complete.
#include "NebrikCore/Models/CaptureConfig.h"

namespace NebrikPasteboard {

class ClipCapturing {
public:
    virtual ~ClipCapturing() = default;

    // Begins (or continues) polling the pasteboard.
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Checks the pasteboard once, now.
    virtual void pollNow() = 0;
    // Stops polling; start() begins again.
    virtual void shutdown() = 0;
    // Takes a new capture configuration for the checks that follow.
    virtual void apply(const NebrikCore::CaptureConfig& config) = 0;
};

}  // namespace NebrikPasteboard
