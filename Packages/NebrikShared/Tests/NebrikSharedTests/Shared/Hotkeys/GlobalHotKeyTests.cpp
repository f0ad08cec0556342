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
    auto a = GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 1,
                                  [&] { ++first; });
    auto b = GlobalHotKey::create(Platform::HotKeyCenter::shared(), superShiftV.keyCode, superShiftV.modifiers, 2,
                                  [&] { ++second; });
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
    EXPECT_EQ(GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 7,
                                   [&] { ++calls; }),
              nullptr);
    EXPECT_EQ(GlobalHotKey::handleHotKeyEvent(ours(7)), GlobalHotKey::notHandledStatus);
    EXPECT_EQ(calls, 0);

    // A refusal with the identifier of a live hot key leaves that one working.
    auto live = GlobalHotKey::create(Platform::HotKeyCenter::shared(), superShiftV.keyCode, superShiftV.modifiers, 7,
                                     [&] { ++calls; });
    ASSERT_TRUE(live);
    EXPECT_EQ(GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 7, [] {}),
              nullptr);
    backend.press(superShiftV);
    EXPECT_EQ(calls, 1);
}

TEST(GlobalHotKey, ReplacingAfterReleasingLeavesTheNewHotKeyWorking)
{
    FakeHotKeyBackend backend;
    int oldCalls = 0, newCalls = 0;

    auto old = GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 3,
                                    [&] { ++oldCalls; });
    old.reset();
    auto replacement = GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 3,
                                            [&] { ++newCalls; });
    ASSERT_TRUE(replacement);
    backend.press(ctrlAltP);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);

    // A new combination under the old identifier, old one released afterwards.
    auto moved = GlobalHotKey::create(Platform::HotKeyCenter::shared(), superShiftV.keyCode, superShiftV.modifiers, 3,
                                      [&] { newCalls += 100; });
    replacement.reset();
    EXPECT_FALSE(backend.grabbed.contains(ctrlAltP));
    backend.press(superShiftV);
    EXPECT_EQ(newCalls, 101);
}

TEST(GlobalHotKey, ACombinationThisProgramHoldsIsRefusedToASecondRegistration)
{
    FakeHotKeyBackend backend;
    int first = 0, second = 0;
    auto a = GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 1,
                                  [&] { ++first; });
    ASSERT_TRUE(a);
    // Same combination, another identifier or the same one: both refused, and
    // the holder keeps its key and its callback.
    EXPECT_EQ(GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 2,
                                   [&] { ++second; }),
              nullptr);
    EXPECT_EQ(GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 1,
                                   [&] { ++second; }),
              nullptr);
    EXPECT_EQ(backend.grabRequests, 1);
    backend.press(ctrlAltP);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    // Once released, the combination is free for another registration.
    a.reset();
    EXPECT_TRUE(backend.grabbed.isEmpty());
    auto b = GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 2,
                                  [&] { ++second; });
    ASSERT_TRUE(b);
    backend.press(ctrlAltP);
    EXPECT_EQ(second, 1);
}

TEST(GlobalHotKey, TheHandlerSeesTheTimeOfItsPress)
{
    FakeHotKeyBackend backend;
    quint32 seen = 1;
    auto a = GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 1,
                                  [&] { seen = Platform::HotKeyCenter::shared().pressTime(); });
    backend.press(ctrlAltP, 424242);
    EXPECT_EQ(seen, 424242u);
    EXPECT_EQ(Platform::HotKeyCenter::shared().pressTime(), 0u);
}

TEST(GlobalHotKey, EventsThatAreNotOursAreNotHandled)
{
    FakeHotKeyBackend backend;
    int calls = 0;
    auto a = GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 5,
                                  [&] { ++calls; });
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
    hotKey = GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 9, [&] {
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
    EXPECT_EQ(GlobalHotKey::create(Platform::HotKeyCenter::shared(), ctrlAltP.keyCode, ctrlAltP.modifiers, 1, [] {}),
              nullptr);
}
