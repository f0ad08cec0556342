#pragma once
// Stand-ins for the desktop's global click and wheel streams: each installs
// itself as the monitors' source while it lives, and a test delivers events
// through `deliver` once a monitor has started it.
#include "Platform/Input/GlobalMouseMonitor.h"
#include "Platform/Input/GlobalWheelMonitor.h"

#include <functional>
#include <utility>

namespace InputFakes {

struct FakeMouseSource final : Platform::GlobalMouseSource {
    FakeMouseSource() { Platform::GlobalMouseMonitor::setSourceForTesting(this); }
    ~FakeMouseSource() override { Platform::GlobalMouseMonitor::setSourceForTesting(nullptr); }
    bool start(std::function<void(const Platform::GlobalMouseEvent&)> d) override
    {
        deliver = std::move(d);
        return true;
    }
    void stop() override { deliver = nullptr; }
    std::function<void(const Platform::GlobalMouseEvent&)> deliver;
};

struct FakeWheelSource final : Platform::GlobalWheelSource {
    FakeWheelSource() { Platform::GlobalWheelMonitor::setSourceForTesting(this); }
    ~FakeWheelSource() override { Platform::GlobalWheelMonitor::setSourceForTesting(nullptr); }
    bool start(std::function<void(const Platform::GlobalWheelEvent&)> d) override
    {
        deliver = std::move(d);
        return true;
    }
    void stop() override { deliver = nullptr; }
    std::function<void(const Platform::GlobalWheelEvent&)> deliver;
};

}  // namespace InputFakes
