#pragma once
// A media engine that holds still: it only records play and pause, for tests of
// what shows a playback.
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "Platform/Heavy/HeavyModules.h"

#include <QUrl>
#include <functional>
#include <memory>

namespace NebrikSharedTests {

struct StillEngine final : Platform::MediaEngine {
    bool running = false;
    double length = 0;
    void play() override { running = true; }
    void pause() override { running = false; }
    bool isRunning() const override { return running; }
    void setMuted(bool) override {}
    void seek(double, std::function<void()>) override {}
    double duration() const override { return length; }
    double position() const override { return 0; }
    bool hasItem() const override { return true; }
};

// The engine factory of a playback that makes a still engine, handing it out.
inline NebrikShared::MediaPlayback::EngineFactory still(StillEngine** out = nullptr)
{
    return [out](const QUrl&, bool, bool) {
        auto engine = std::make_unique<StillEngine>();
        if (out)
            *out = engine.get();
        return engine;
    };
}

}  // namespace NebrikSharedTests
