// The presentation's keyboard part with its monitors installed, on fake
// sources of clicks and scrolls: the watch for what spoils a tap of the draw
// modifier starts with the press and never outlives the presentation.
#include "PresentationControllerFakes.h"
#include "Shared/Input/GlobalInputFakes.h"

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

using InputFakes::FakeMouseSource;
using InputFakes::FakeWheelSource;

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
    FakeMouseSource clicks;
    FakeWheelSource wheel;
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
    FakeMouseSource clicks;
    FakeWheelSource wheel;
    Rig rig;
    installMonitors(rig);
    rig.controller.start(false);
    rig.controller.flagsChanged(flagsAt(Flag::control, 10));
    ASSERT_TRUE(rig.controller.keyboard().drawKey().isWatching());
    ASSERT_TRUE(Platform::GlobalMouseMonitor::isWatching());
    ASSERT_TRUE(Platform::GlobalWheelMonitor::isWatching());
    rig.controller.stop();
    EXPECT_FALSE(rig.controller.keyboard().drawKey().isWatching());
    EXPECT_FALSE(Platform::GlobalMouseMonitor::isWatching());
    EXPECT_FALSE(Platform::GlobalWheelMonitor::isWatching());
}
