// Registering, replacing and releasing hot keys against a fake window system.
#include "KeyboardFakes.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

using Platform::HotKeyCombination;

namespace {

constexpr HotKeyCombination ctrlAltP{35, 0x1800};
constexpr HotKeyCombination superShiftV{9, 0x300};

Platform::HotKeyIdentifier ours(quint32 number)
{
    return {GlobalHotKey::signature, number};
}

}  // namespace

TEST(GlobalHotKey, APressCallsTheCallbackOfItsIdentifier)
{
    FakeHotKeyBackend backend;
    int first = 0, second = 0;
    auto a = GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 1, [&] { ++first; });
    auto b = GlobalHotKey::create(superShiftV.keyCode, superShiftV.modifiers, 2, [&] { ++second; });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->id(), 1u);
    backend.press(ctrlAltP);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    backend.press(superShiftV);
    EXPECT_EQ(second, 1);

    a.reset();
    EXPECT_FALSE(backend.grabbed.contains(ctrlAltP));
    EXPECT_EQ(GlobalHotKey::handleHotKeyEvent(ours(1)), GlobalHotKey::notHandledStatus);
    b.reset();
    EXPECT_TRUE(backend.grabbed.isEmpty());
}

TEST(GlobalHotKey, ARefusedCombinationYieldsNothingAndLeavesNoCallback)
{
    FakeHotKeyBackend backend;
    backend.refused = {ctrlAltP};
    int calls = 0;
    EXPECT_EQ(GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 7, [&] { ++calls; }), nullptr);
    EXPECT_EQ(GlobalHotKey::handleHotKeyEvent(ours(7)), GlobalHotKey::notHandledStatus);
    EXPECT_EQ(calls, 0);

    // A refusal with the identifier of a live hot key leaves that one working.
    auto live = GlobalHotKey::create(superShiftV.keyCode, superShiftV.modifiers, 7, [&] { ++calls; });
    ASSERT_TRUE(live);
    EXPECT_EQ(GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 7, [] {}), nullptr);
    backend.press(superShiftV);
    EXPECT_EQ(calls, 1);
}

TEST(GlobalHotKey, ReplacingInEitherOrderLeavesTheNewHotKeyWorking)
{
    FakeHotKeyBackend backend;
    int oldCalls = 0, newCalls = 0;

    // Release first, then create.
    auto old = GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 3, [&] { ++oldCalls; });
    old.reset();
    auto replacement = GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 3, [&] { ++newCalls; });
    backend.press(ctrlAltP);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);

    // Create first, then release the old one: same combination and identifier.
    auto newer = GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 3, [&] { newCalls += 10; });
    ASSERT_TRUE(newer);
    replacement.reset();
    EXPECT_TRUE(backend.grabbed.contains(ctrlAltP));
    backend.press(ctrlAltP);
    EXPECT_EQ(newCalls, 11);

    // A new combination under the old identifier, old one released afterwards.
    auto moved = GlobalHotKey::create(superShiftV.keyCode, superShiftV.modifiers, 3, [&] { newCalls += 100; });
    newer.reset();
    EXPECT_FALSE(backend.grabbed.contains(ctrlAltP));
    backend.press(superShiftV);
    EXPECT_EQ(newCalls, 111);
}

TEST(GlobalHotKey, ACombinationHeldTwiceIsGrabbedOnceAndPressesGoToTheNewest)
{
    FakeHotKeyBackend backend;
    int first = 0, second = 0;
    auto a = GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 1, [&] { ++first; });
    auto b = GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 2, [&] { ++second; });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(backend.grabRequests, 1);
    backend.press(ctrlAltP);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    b.reset();
    backend.press(ctrlAltP);
    EXPECT_EQ(first, 1);
}

TEST(GlobalHotKey, EventsThatAreNotOursAreNotHandled)
{
    FakeHotKeyBackend backend;
    int calls = 0;
    auto a = GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 5, [&] { ++calls; });
    EXPECT_EQ(GlobalHotKey::handleHotKeyEvent(std::nullopt), GlobalHotKey::notHandledStatus);
    EXPECT_EQ(GlobalHotKey::handleHotKeyEvent(Platform::HotKeyIdentifier{Platform::fourCharCode("XXXX"), 5}),
              GlobalHotKey::notHandledStatus);
    EXPECT_EQ(GlobalHotKey::handleHotKeyEvent(ours(6)), GlobalHotKey::notHandledStatus);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(GlobalHotKey::handleHotKeyEvent(ours(5)), GlobalHotKey::handledStatus);
    EXPECT_EQ(calls, 1);
}

TEST(GlobalHotKey, ACallbackMayReleaseItsOwnHotKey)
{
    FakeHotKeyBackend backend;
    std::unique_ptr<GlobalHotKey> hotKey;
    int calls = 0;
    hotKey = GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 9, [&] {
        ++calls;
        hotKey.reset();
    });
    backend.press(ctrlAltP);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hotKey, nullptr);
    EXPECT_TRUE(backend.grabbed.isEmpty());
}

TEST(GlobalHotKey, WithoutAnX11SessionNothingRegisters)
{
    // The unit tests run on the offscreen platform: no X server to grab on.
    EXPECT_FALSE(Platform::HotKeyCenter::shared().isAvailable());
    EXPECT_EQ(GlobalHotKey::create(ctrlAltP.keyCode, ctrlAltP.modifiers, 1, [] {}), nullptr);
}
