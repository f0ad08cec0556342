// The presentation's keyboard part with its monitors installed, on fake
// sources of clicks and scrolls: the watch for what spoils a tap of the draw
// modifier starts with the press and never outlives the presentation.
#include "PresentationControllerFakes.h"

#include "Platform/Input/GlobalMouseMonitor.h"
#include "Platform/Input/GlobalWheelMonitor.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardEvent.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace PresentationFakes;
namespace Flag = Platform::ModifierFlag;
using Mode = PresentationInputMode;

namespace {

struct FakeClicks final : Platform::GlobalMouseSource {
    FakeClicks() { Platform::GlobalMouseMonitor::setSourceForTesting(this); }
    ~FakeClicks() override { Platform::GlobalMouseMonitor::setSourceForTesting(nullptr); }
    bool start(std::function<void(const Platform::GlobalMouseEvent&)> d) override
    {
        deliver = std::move(d);
        return true;
    }
    void stop() override { deliver = nullptr; }
    std::function<void(const Platform::GlobalMouseEvent&)> deliver;
};

struct FakeWheel final : Platform::GlobalWheelSource {
    FakeWheel() { Platform::GlobalWheelMonitor::setSourceForTesting(this); }
    ~FakeWheel() override { Platform::GlobalWheelMonitor::setSourceForTesting(nullptr); }
    bool start(std::function<void(const Platform::GlobalWheelEvent&)> d) override
    {
        deliver = std::move(d);
        return true;
    }
    void stop() override { deliver = nullptr; }
    std::function<void(const Platform::GlobalWheelEvent&)> deliver;
};

Platform::KeyboardEvent flagsAt(quint64 flags, double time)
{
    return {Platform::KeyboardEvent::Type::flagsChanged, 0, flags, time, false};
}

// A rig whose presentation installs its monitors.
void installMonitors(Rig& rig)
{
    PresentationServices services = rig.controller.services();
    services.installsMonitors = true;
    rig.controller.setServices(std::move(services));
    rig.controller.drawModifier = Flag::control;
}

}  // namespace

TEST(PresentationKeyboard, AClickDuringTheDrawModifiersPressSpoilsTheTap)
{
    FakeClicks clicks;
    FakeWheel wheel;
    Rig rig;
    installMonitors(rig);
    rig.controller.start(false);
    rig.controller.flagsChanged(flagsAt(Flag::control, 10));
    ASSERT_TRUE(Platform::GlobalMouseMonitor::isWatching());
    ASSERT_TRUE(clicks.deliver);
    clicks.deliver({3, QPointF(5, 7), 0});
    rig.controller.flagsChanged(flagsAt(0, 10.1));
    EXPECT_EQ(rig.controller.mode(), Mode::passthrough);
    EXPECT_FALSE(Platform::GlobalMouseMonitor::isWatching());
    EXPECT_FALSE(Platform::GlobalWheelMonitor::isWatching());
}

TEST(PresentationKeyboard, StoppingWhileTheDrawModifierIsDownEndsTheWatchForClicksAndScrolls)
{
    FakeClicks clicks;
    FakeWheel wheel;
    Rig rig;
    installMonitors(rig);
    rig.controller.start(false);
    rig.controller.flagsChanged(flagsAt(Flag::control, 10));
    ASSERT_TRUE(rig.controller.isTapWatching());
    ASSERT_TRUE(Platform::GlobalMouseMonitor::isWatching());
    ASSERT_TRUE(Platform::GlobalWheelMonitor::isWatching());
    rig.controller.stop();
    EXPECT_FALSE(rig.controller.isTapWatching());
    EXPECT_FALSE(Platform::GlobalMouseMonitor::isWatching());
    EXPECT_FALSE(Platform::GlobalWheelMonitor::isWatching());
}
