// Registering the application's hot keys against a window system that grants
// or refuses chords: which actions get one, which become conflicts, and what a
// press runs.
#include "AppLifecycle/DelegateFixture.h"
#include "StiktoApp/AppLifecycle/StiktoHotKeys.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::GlobalHotkeyBinding;

struct Press {
    StiktoHotkeyAction action;
    quint32 time;
    friend bool operator==(const Press&, const Press&) = default;
};

class StiktoHotKeysTest : public ::testing::Test {
protected:
    FakeHotKeyBackend backend;
    QList<Press> presses;
    StiktoHotKeys hotKeys{Platform::HotKeyCenter::shared(), [this](StiktoHotkeyAction action, quint32 time) {
                              presses.append({action, time});
                          }};
};

TEST_F(StiktoHotKeysTest, RegistersUsableChordsAndRecordsRefusalsAsConflicts)
{
    struct Case {
        const char* name;
        std::map<StiktoHotkeyAction, GlobalHotkeyBinding> bindings;
        QList<Platform::HotKeyCombination> refused;
        std::set<StiktoHotkeyAction> registered;
        std::set<StiktoHotkeyAction> conflicts;
    };
    using A = StiktoHotkeyAction;
    const QList<Case> cases{
        {.name = "the defaults",
         .bindings = {{A::pinClipboard, {35, 0x1800}}, {A::showList, {37, 0x1800}}},
         .refused = {},
         .registered = {A::pinClipboard, A::showList},
         .conflicts = {}},
        {.name = "shift alone is no chord, and no conflict",
         .bindings = {{A::compose, {45, 0x200}}, {A::pickColor, {8, 0}}},
         .refused = {},
         .registered = {},
         .conflicts = {}},
        {.name = "a chord another program holds",
         .bindings = {{A::pinClipboard, {35, 0x1800}}, {A::toggleAll, {4, 0x1800}}},
         .refused = {{35, 0x1800}},
         .registered = {A::toggleAll},
         .conflicts = {A::pinClipboard}},
        // Two actions of this program on one chord: the first in case order
        // keeps it, the second is a conflict instead of sharing it silently.
        {.name = "two actions on one chord",
         .bindings = {{A::pinFile, {31, 0x1100}}, {A::reopenClosed, {31, 0x1100}}},
         .refused = {},
         .registered = {A::pinFile},
         .conflicts = {A::reopenClosed}},
    };
    for (const Case& c : cases) {
        backend.refused = c.refused;
        StiktoPreferences preferences;
        preferences.hotkeys = c.bindings;
        hotKeys.registerHotKeys(preferences);
        std::set<StiktoHotkeyAction> registered;
        for (StiktoHotkeyAction action : allCases<StiktoHotkeyAction>())
            if (hotKeys.isRegistered(action))
                registered.insert(action);
        EXPECT_EQ(registered, c.registered) << c.name;
        EXPECT_EQ(hotKeys.conflicts(), c.conflicts) << c.name;
    }
}

TEST_F(StiktoHotKeysTest, RegisteringAgainKeepsAnUnchangedChordWorkingAndDropsRemovedOnes)
{
    StiktoPreferences preferences;
    preferences.hotkeys = {{StiktoHotkeyAction::pinClipboard, {35, 0x1800}},
                           {StiktoHotkeyAction::toggleAll, {4, 0x1800}}};
    hotKeys.registerHotKeys(preferences);
    preferences.hotkeys.erase(StiktoHotkeyAction::toggleAll);
    hotKeys.registerHotKeys(preferences);
    EXPECT_TRUE(hotKeys.conflicts().empty());
    EXPECT_EQ(backend.grabbed, QList<Platform::HotKeyCombination>{controlOptionP});

    backend.press(controlOptionP, 99);
    backend.press({4, 0x1800}, 100);
    EXPECT_EQ(presses, (QList<Press>{{StiktoHotkeyAction::pinClipboard, 99}}));
}

}  // namespace
}  // namespace StiktoApp
