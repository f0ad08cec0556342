// The application preferences in the user defaults: the load rules for every key,
// and what a save writes and a later load gives back.
#include "StiktoApp/Settings/StiktoPreferencesStore.h"
#include "TestSupport/TestSupport.h"

#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using TestSupport::PrintTo;
using Action = StiktoHotkeyAction;

constexpr quint32 controlOption = 0x1800;

// What empty defaults load as.
StiktoPreferences factory()
{
    StiktoPreferences p;
    p.hotkeys = {{Action::pinClipboard, {35, controlOption}}, {Action::showList, {37, controlOption}}};
    return p;
}

StiktoPreferences changed(const std::function<void(StiktoPreferences&)>& change)
{
    StiktoPreferences p = factory();
    change(p);
    return p;
}

struct LoadCase {
    const char* name;
    QVariantMap stored;
    StiktoPreferences expected;
};

class PreferencesLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PreferencesLoad, FollowsTheLoadRules)
{
    Platform::UserDefaults defaults;
    for (auto it = GetParam().stored.begin(); it != GetParam().stored.end(); ++it)
        ASSERT_TRUE(defaults.set(it.key(), it.value())) << it.key().toStdString();
    EXPECT_EQ(StiktoPreferencesStore(defaults).load(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PreferencesLoad,
    ::testing::Values(LoadCase{"Empty", {}, factory()},
                      LoadCase{"BooleansStored",
                               {{"stikto.restoresBoardAtLaunch", false},
                                {"stikto.history.enabled", false},
                                {"stikto.groups.hotkeysEnabled", true}},
                               changed([](auto& p) {
                                   p.restoresBoardAtLaunch = false;
                                   p.recordsHistory = false;
                                   p.groupHotkeysEnabled = true;
                               })},
                      // Booleans read the way the defaults convert: "NO" and 0 are false.
                      LoadCase{"BooleansAsTextAndNumber",
                               {{"stikto.restoresBoardAtLaunch", "NO"}, {"stikto.history.enabled", 0}},
                               changed([](auto& p) {
                                   p.restoresBoardAtLaunch = false;
                                   p.recordsHistory = false;
                               })},
                      LoadCase{"Retention", {{"stikto.history.retention", "quarter"}}, changed([](auto& p) {
                                   p.historyRetention = PinHistoryRetention::quarter;
                               })},
                      LoadCase{"RetentionUnknown", {{"stikto.history.retention", "year"}}, factory()},
                      LoadCase{"RetentionInCapitals", {{"stikto.history.retention", "Week"}}, factory()},
                      LoadCase{"RetentionNumber", {{"stikto.history.retention", 7}}, factory()},
                      LoadCase{"Presence", {{"stikto.presence", "menuBarAndDock"}}, changed([](auto& p) {
                                   p.presence = StiktoPresence::menuBarAndDock;
                               })},
                      LoadCase{"PresenceOtherCase", {{"stikto.presence", "Dock"}}, factory()},
                      LoadCase{"PresenceNoRawValue", {{"stikto.presence", "tray"}}, factory()},
                      LoadCase{"PresenceNumber", {{"stikto.presence", 2}}, factory()}));

INSTANTIATE_TEST_SUITE_P(
    Hotkeys, PreferencesLoad,
    ::testing::Values(
        LoadCase{"ShiftOnlyGivesTheDefault",
                 {{"stikto.hotkey.pinClipboard.enabled", true},
                  {"stikto.hotkey.pinClipboard.keyCode", 9},
                  {"stikto.hotkey.pinClipboard.modifiers", 0x200}},
                 factory()},
        LoadCase{"ShiftOnlyWithoutDefaultGivesNone",
                 {{"stikto.hotkey.pinFile.keyCode", 3}, {"stikto.hotkey.pinFile.modifiers", 0x200}},
                 factory()},
        LoadCase{"RecordedWithoutEnabledKey",
                 {{"stikto.hotkey.pinFile.keyCode", 3}, {"stikto.hotkey.pinFile.modifiers", 0x100}},
                 changed([](auto& p) {
                     p.hotkeys[Action::pinFile] = {3, 0x100};
                 })},
        LoadCase{"RecordedReplacesDefault",
                 {{"stikto.hotkey.showList.keyCode", 4}, {"stikto.hotkey.showList.modifiers", 0x1200}},
                 changed([](auto& p) {
                     p.hotkeys[Action::showList] = {4, 0x1200};
                 })},
        LoadCase{"MissingModifiersReadAsNone", {{"stikto.hotkey.compose.keyCode", 45}}, factory()},
        LoadCase{"DisabledDropsTheDefault", {{"stikto.hotkey.showList.enabled", false}}, changed([](auto& p) {
                     p.hotkeys.erase(Action::showList);
                 })},
        LoadCase{"DisabledDropsTheRecorded",
                 {{"stikto.hotkey.pickColor.enabled", false},
                  {"stikto.hotkey.pickColor.keyCode", 8},
                  {"stikto.hotkey.pickColor.modifiers", 0x100}},
                 factory()},
        LoadCase{"EnabledWithoutKeyCodeIsTheDefault", {{"stikto.hotkey.pinClipboard.enabled", true}}, factory()},
        LoadCase{"KeyCodeOutOfRange",
                 {{"stikto.hotkey.pinClipboard.keyCode", qint64(1) << 32},
                  {"stikto.hotkey.pinClipboard.modifiers", 0x100}},
                 factory()},
        LoadCase{"NegativeKeyCode",
                 {{"stikto.hotkey.toggleAll.keyCode", -1}, {"stikto.hotkey.toggleAll.modifiers", 0x100}},
                 factory()},
        LoadCase{"MaskOutOfRange",
                 {{"stikto.hotkey.toggleAll.keyCode", 1},
                  {"stikto.hotkey.toggleAll.modifiers", (qint64(1) << 32) | 0x100}},
                 factory()},
        LoadCase{"LargestValuesFit",
                 {{"stikto.hotkey.toggleAll.keyCode", qint64(0xFFFFFFFF)},
                  {"stikto.hotkey.toggleAll.modifiers", qint64(0xFFFFFFFF)}},
                 changed([](auto& p) {
                     p.hotkeys[Action::toggleAll] = {0xFFFFFFFF, 0xFFFFFFFF};
                 })}));

TEST(PreferencesSave, WritesEveryKeyAndLoadsBackEqual)
{
    Platform::UserDefaults defaults;
    StiktoPreferencesStore store(defaults);
    StiktoPreferences p;
    p.hotkeys = {{Action::pinClipboard, {35, 0x1800}}, {Action::pinFile, {3, 0x100}}, {Action::pickColor, {8, 0x1A00}}};
    p.restoresBoardAtLaunch = false;
    p.recordsHistory = false;
    p.historyRetention = PinHistoryRetention::forever;
    p.presence = StiktoPresence::dock;
    p.groupHotkeysEnabled = true;
    store.save(p);
    EXPECT_EQ(store.load(), p);

    EXPECT_EQ(defaults.string("stikto.history.retention"), QStringLiteral("forever"));
    EXPECT_EQ(defaults.string("stikto.presence"), QStringLiteral("dock"));
    EXPECT_EQ(defaults.object("stikto.hotkey.pickColor.modifiers"), QVariant(qint64(0x1A00)));
    // showList had a default but no entry: saved as off, with no keys.
    EXPECT_EQ(defaults.object("stikto.hotkey.showList.enabled"), QVariant(false));
    EXPECT_FALSE(defaults.hasPersistentValue("stikto.hotkey.showList.keyCode"));
    // 5 booleans and strings, an ".enabled" per action, two numbers per bound action.
    EXPECT_EQ(defaults.persistentKeys().size(), 5 + 7 + 2 * 3);
}

TEST(PreferencesSave, TurningAnActionOffKeepsItsKeysAndOnAgainRestoresThem)
{
    Platform::UserDefaults defaults;
    StiktoPreferencesStore store(defaults);
    StiktoPreferences p = factory();
    p.hotkeys[Action::compose] = {45, 0x900};
    store.save(p);

    p.hotkeys.erase(Action::compose);
    store.save(p);
    EXPECT_EQ(store.load(), p);
    EXPECT_EQ(defaults.object("stikto.hotkey.compose.enabled"), QVariant(false));
    EXPECT_EQ(defaults.integer("stikto.hotkey.compose.keyCode"), 45);

    defaults.set("stikto.hotkey.compose.enabled", true);
    EXPECT_EQ(store.load().hotkeys.at(Action::compose), (NebrikShared::GlobalHotkeyBinding{45, 0x900}));
}

TEST(PreferencesSave, ABindingWithoutCommandOptionOrControlLoadsAsTheDefault)
{
    Platform::UserDefaults defaults;
    StiktoPreferencesStore store(defaults);
    StiktoPreferences p;
    p.hotkeys = {{Action::pinClipboard, {9, 0x200}}, {Action::reopenClosed, {15, 0}}};
    store.save(p);
    const StiktoPreferences loaded = store.load();
    EXPECT_EQ(loaded.hotkeys.at(Action::pinClipboard), (NebrikShared::GlobalHotkeyBinding{35, controlOption}));
    EXPECT_FALSE(loaded.hotkeys.contains(Action::reopenClosed));
}

}  // namespace
}  // namespace StiktoApp
