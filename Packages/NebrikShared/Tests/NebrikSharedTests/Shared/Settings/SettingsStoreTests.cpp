// The settings store over the user defaults: registration, every key-load rule,
// saving, the one-time category migration, and keeping unreadable values aside.
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikCore;
using namespace NebrikShared;

namespace {

using Platform::UserDefaults;
using B = GlobalHotkeyBinding;
using TestSupport::PrintTo;

QSet<QString> toSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

TEST(SettingsStoreTest, FreshDomainLoadsTheDefaultRecordAndSeedsTheCategories)
{
    UserDefaults defaults;
    const SettingsStore store(defaults);
    const AppSettings loaded = store.load();
    EXPECT_TRUE(loaded == AppSettings::defaultSettings());
    EXPECT_EQ(loaded.openPanelHotkey, B::defaultOpenPanel);
    EXPECT_EQ(loaded.categories, FilterCategory::builtinDefaults());
    // The migration wrote the list and its marker, and nothing else.
    EXPECT_EQ(toSet(defaults.persistentKeys()), (QSet<QString>{"filterCategories", "categoriesSeededLinkColor"}));
    EXPECT_EQ(FilterCategory::decodeList(*defaults.data(QStringLiteral("filterCategories"))),
              FilterCategory::builtinDefaults());
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("categoriesSeededLinkColor")));
}

TEST(SettingsStoreTest, RegistersTheFortyThreeKeys)
{
    UserDefaults defaults;
    const SettingsStore store(defaults);
    const QVariantMap registered = SettingsStore::registrationDefaults();
    EXPECT_EQ(registered.size(), 43);
    EXPECT_EQ(defaults.integer(QStringLiteral("globalHotkeyKeyCode")), 9);
    EXPECT_EQ(defaults.integer(QStringLiteral("globalHotkeyModifiers")), 768);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("barHeight")), 340.0);
    EXPECT_EQ(defaults.string(QStringLiteral("doubleTapModifier")), QStringLiteral("off"));
    EXPECT_EQ(defaults.integer(QStringLiteral("recordingHotkeyModifiers")), 0x1200);
    for (const char* unregistered : {"appearanceMode", "captureCardEnabled", "translateRegionHotkeyKeyCode",
                                     "openPanelHotkeyEnabled", "windowOriginX", "blockedApps", "captureMode"})
        EXPECT_FALSE(registered.contains(QString::fromLatin1(unregistered))) << unregistered;
    // Registration never writes.
    EXPECT_TRUE(defaults.persistentKeys().isEmpty());
}

// --- Key-load rules --------------------------------------------------------

struct LoadCase {
    const char* name;
    QVariantMap stored;
    std::function<void(const AppSettings&)> check;
};

class SettingsLoadRule : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoadRule, Applies)
{
    UserDefaults defaults;
    for (auto it = GetParam().stored.begin(); it != GetParam().stored.end(); ++it)
        ASSERT_TRUE(defaults.set(it.key(), it.value())) << it.key().toStdString();
    GetParam().check(SettingsStore(defaults).load());
}

const QByteArray kNotAList = "{\"bundleID\":\"x\"}";

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsLoadRule,
    ::testing::Values(
        // Bar height: clamped when above 0, else the default.
        LoadCase{"BarHeightLowIsRaised",
                 {{"barHeight", 100}},
                 [](const AppSettings& s) { EXPECT_EQ(s.barHeight, 240); }},
        LoadCase{"BarHeightHighIsCut",
                 {{"barHeight", 900.5}},
                 [](const AppSettings& s) { EXPECT_EQ(s.barHeight, 560); }},
        LoadCase{"BarHeightZero", {{"barHeight", 0}}, [](const AppSettings& s) { EXPECT_EQ(s.barHeight, 340); }},
        LoadCase{"BarHeightNegative", {{"barHeight", -5}}, [](const AppSettings& s) { EXPECT_EQ(s.barHeight, 340); }},
        LoadCase{"BarHeightNotANumber",
                 {{"barHeight", "tall"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.barHeight, 340); }},
        LoadCase{"BarHeightNumericText",
                 {{"barHeight", "300"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.barHeight, 300); }},
        LoadCase{"BarHeightInfiniteText",
                 {{"barHeight", "inf"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.barHeight, 340); }},
        // Window sizes are read as they are, never clamped.
        LoadCase{"WindowSizeNotClamped",
                 {{"windowWidth", 5000}, {"windowHeight", 10}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.windowWidth, 5000);
                     EXPECT_EQ(s.windowHeight, 10);
                 }},
        LoadCase{"WindowWidthNonFiniteText",
                 {{"windowWidth", "nan"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.windowWidth, 0.0); }},
        // Optional doubles: any value gives a number, absence gives none.
        LoadCase{"OriginFromAnyValue",
                 {{"windowOriginX", 12.5}, {"windowOriginY", "abc"}, {"pausedUntil", true}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.windowOriginX, 12.5);
                     EXPECT_EQ(s.windowOriginY, 0.0);
                     EXPECT_EQ(s.pausedUntil, 1.0);
                 }},
        // Hot keys with a default.
        LoadCase{"ShiftOnlyGivesTheDefault",
                 {{"globalHotkeyKeyCode", 5}, {"globalHotkeyModifiers", 512}},
                 [](const AppSettings& s) { EXPECT_EQ(s.openPanelHotkey, B::defaultOpenPanel); }},
        LoadCase{"DisabledPanelHotkey",
                 {{"openPanelHotkeyEnabled", false}},
                 [](const AppSettings& s) { EXPECT_FALSE(s.openPanelHotkey.has_value()); }},
        LoadCase{"DisabledAsText",
                 {{"screenshotHotkeyEnabled", "NO"}},
                 [](const AppSettings& s) { EXPECT_FALSE(s.screenshotHotkey.has_value()); }},
        LoadCase{"StoredBinding",
                 {{"recordingHotkeyKeyCode", 12}, {"recordingHotkeyModifiers", 0x1000}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.recordingHotkey, (B{12, 0x1000}));
                 }},
        LoadCase{"EnabledWithoutCodeGivesTheDefault",
                 {{"translateRegionHotkeyEnabled", true}},
                 [](const AppSettings& s) { EXPECT_EQ(s.translateRegionHotkey, B::defaultTranslateRegion); }},
        LoadCase{"NegativeKeyCode",
                 {{"screenshotHotkeyKeyCode", -1}, {"screenshotHotkeyModifiers", 256}},
                 [](const AppSettings& s) { EXPECT_EQ(s.screenshotHotkey, B::defaultScreenshot); }},
        LoadCase{"KeyCodePast32Bits",
                 {{"screenshotHotkeyKeyCode", qint64(1) << 32}, {"screenshotHotkeyModifiers", 256}},
                 [](const AppSettings& s) { EXPECT_EQ(s.screenshotHotkey, B::defaultScreenshot); }},
        // 2^32 + 256 must not wrap to a valid command mask.
        LoadCase{"ModifiersPast32Bits",
                 {{"pinFirstItemHotkeyKeyCode", 1}, {"pinFirstItemHotkeyModifiers", (qint64(1) << 32) + 256}},
                 [](const AppSettings& s) { EXPECT_EQ(s.pinFirstItemHotkey, B::defaultPinFirstItem); }},
        LoadCase{"KeyCodeAsHugeDouble",
                 {{"screenshotHotkeyKeyCode", 1e300}, {"screenshotHotkeyModifiers", 256}},
                 [](const AppSettings& s) { EXPECT_EQ(s.screenshotHotkey, B::defaultScreenshot); }},
        // Opt-in hot keys.
        LoadCase{"OptInShiftOnlyGivesNone",
                 {{"captureTextHotkeyKeyCode", 8}, {"captureTextHotkeyModifiers", 512}},
                 [](const AppSettings& s) { EXPECT_FALSE(s.captureTextHotkey.has_value()); }},
        LoadCase{"OptInWithoutEnabledKey",
                 {{"captureTextHotkeyKeyCode", 8}, {"captureTextHotkeyModifiers", 256}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.captureTextHotkey, (B{8, 256}));
                 }},
        LoadCase{"OptInWithoutModifiers",
                 {{"presentationHotkeyKeyCode", 8}},
                 [](const AppSettings& s) { EXPECT_FALSE(s.presentationHotkey.has_value()); }},
        LoadCase{"OptInEnabledWithoutCode",
                 {{"audioRecordingHotkeyEnabled", true}},
                 [](const AppSettings& s) { EXPECT_FALSE(s.audioRecordingHotkey.has_value()); }},
        // Keys read with a check of the value's kind.
        LoadCase{"CameraSizeRaised",
                 {{"recordingCameraSize", 40}},
                 [](const AppSettings& s) { EXPECT_EQ(s.recordingCameraSize, 72); }},
        LoadCase{"CameraSizeKept",
                 {{"recordingCameraSize", 200}},
                 [](const AppSettings& s) { EXPECT_EQ(s.recordingCameraSize, 200); }},
        LoadCase{"CameraSizeNegative",
                 {{"recordingCameraSize", -1}},
                 [](const AppSettings& s) { EXPECT_EQ(s.recordingCameraSize, 0); }},
        LoadCase{"CameraSizeText",
                 {{"recordingCameraSize", "100"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.recordingCameraSize, 0); }},
        LoadCase{"CameraSizeWholeDouble",
                 {{"recordingCameraSize", 96.0}},
                 [](const AppSettings& s) { EXPECT_EQ(s.recordingCameraSize, 96); }},
        LoadCase{"CameraSizeFraction",
                 {{"recordingCameraSize", 96.5}},
                 [](const AppSettings& s) { EXPECT_EQ(s.recordingCameraSize, 0); }},
        LoadCase{"CameraSizeHugeDouble",
                 {{"recordingCameraSize", 1e30}},
                 [](const AppSettings& s) { EXPECT_EQ(s.recordingCameraSize, 0); }},
        LoadCase{"CameraSizeBoolean",
                 {{"recordingCameraSize", true}},
                 [](const AppSettings& s) { EXPECT_EQ(s.recordingCameraSize, 0); }},
        LoadCase{"DismissSecondsAbsent", {}, [](const AppSettings& s) { EXPECT_EQ(s.captureCardDismissSeconds, 10); }},
        LoadCase{"DismissSecondsStored",
                 {{"captureCardDismissSeconds", 20}},
                 [](const AppSettings& s) { EXPECT_EQ(s.captureCardDismissSeconds, 20); }},
        LoadCase{"DismissSecondsText",
                 {{"captureCardDismissSeconds", "20"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.captureCardDismissSeconds, 10); }},
        LoadCase{"DelaySecondsStored",
                 {{"screenshotDelaySeconds", 2}, {"captureLibraryLimit", 50}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.screenshotDelaySeconds, 2);
                     EXPECT_EQ(s.captureLibraryLimit, 50);
                 }},
        LoadCase{"DelaySecondsWrongKind",
                 {{"screenshotDelaySeconds", "x"}, {"captureLibraryLimit", false}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.screenshotDelaySeconds, 5);
                     EXPECT_EQ(s.captureLibraryLimit, 0);
                 }},
        LoadCase{"CardEnabledFalse",
                 {{"captureCardEnabled", false}},
                 [](const AppSettings& s) { EXPECT_FALSE(s.captureCardEnabled); }},
        LoadCase{"CardEnabledNotABoolean",
                 {{"captureCardEnabled", 0}},
                 [](const AppSettings& s) { EXPECT_TRUE(s.captureCardEnabled); }},
        // Fixed values.
        LoadCase{"OcrAlwaysOn", {{"ocrEnabled", false}}, [](const AppSettings& s) { EXPECT_TRUE(s.ocrEnabled); }},
        LoadCase{"DirectTextLimitAlways512",
                 {{"textExpansionDirectTextLimit", 100}},
                 [](const AppSettings& s) { EXPECT_EQ(s.textExpansionDirectTextLimit, 512); }},
        LoadCase{"EmptyPrefix",
                 {{"textExpansionPrefix", ""}},
                 [](const AppSettings& s) { EXPECT_EQ(s.textExpansionPrefix, QStringLiteral(";")); }},
        LoadCase{"OwnPrefix",
                 {{"textExpansionPrefix", "::"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.textExpansionPrefix, QStringLiteral("::")); }},
        // Raw values match exactly.
        LoadCase{"AppearanceCapitalised",
                 {{"appearanceMode", "Dark"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.appearanceMode, AppearanceMode::system); }},
        LoadCase{"AppearanceExact",
                 {{"appearanceMode", "dark"}, {"accentColor", "indigo"}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.appearanceMode, AppearanceMode::dark);
                     EXPECT_EQ(s.accentColor, AccentColor::indigo);
                 }},
        // A draw key stored under the old default stays the person's.
        LoadCase{"DrawModifiersStored",
                 {{"annotationDrawModifier", "control"}, {"presentationDrawModifier", "option"}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.annotationDrawModifier, DoubleTapModifier::control);
                     EXPECT_EQ(s.presentationDrawModifier, DoubleTapModifier::option);
                 }},
        LoadCase{"CaptureModeCapitals",
                 {{"captureMode", "WHITELIST"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.captureMode, CaptureConfig::Mode::blacklist); }},
        LoadCase{"CaptureModeExact",
                 {{"captureMode", "whitelist"}},
                 [](const AppSettings& s) { EXPECT_EQ(s.captureMode, CaptureConfig::Mode::whitelist); }},
        LoadCase{"CameraQuality",
                 {{"recordingCameraQuality", "HD1080"}, {"recordingCameraShape", "wide"}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.recordingCameraQuality, RecordingCameraQuality::hd720);
                     EXPECT_EQ(s.recordingCameraShape, RecordingCameraShape::wide);
                 }},
        LoadCase{"LanguageAndCorner",
                 {{"appLanguage", "zh-Hant"}, {"captureCardCorner", "topLeft"}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.appLanguage, AppLanguage::zhHant);
                     EXPECT_EQ(s.captureCardCorner, CaptureCardCorner::topLeft);
                 }},
        LoadCase{"UnknownRawValuesFallBack",
                 {{"panelDisplayMode", "sideBar"},
                  {"openWindowPosition", ""},
                  {"appLanguage", "zh-hant"},
                  {"captureCardCorner", "TopLeft"},
                  {"recordingCameraBackground", 1},
                  {"audioRecordingQuality", "hi"},
                  {"annotationDrawModifier", "shift"},
                  {"presentationDrawModifier", "hyper"},
                  {"doubleTapModifier", "Command"}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.panelDisplayMode, PanelDisplayMode::window);
                     EXPECT_EQ(s.openWindowPosition, OpenWindowPosition::activeScreenCenter);
                     EXPECT_EQ(s.appLanguage, AppLanguage::system);
                     EXPECT_EQ(s.captureCardCorner, CaptureCardCorner::bottomRight);
                     EXPECT_EQ(s.recordingCameraBackground, RecordingCameraBackground::none);
                     EXPECT_EQ(s.audioRecordingQuality, AudioRecordingQuality::standard);
                     EXPECT_EQ(s.annotationDrawModifier, DoubleTapModifier::command);
                     EXPECT_EQ(s.presentationDrawModifier, DoubleTapModifier::command);
                     EXPECT_EQ(s.doubleTapModifier, DoubleTapModifier::off);
                 }},
        // Strings of another kind give none.
        LoadCase{"DeviceIDOfAnotherKind",
                 {{"recordingCameraDeviceID", 5}, {"audioRecordingInputDeviceID", "mic-1"}},
                 [](const AppSettings& s) {
                     EXPECT_FALSE(s.recordingCameraDeviceID.has_value());
                     EXPECT_EQ(s.audioRecordingInputDeviceID, QStringLiteral("mic-1"));
                 }},
        // Integer reads saturate instead of overflowing.
        LoadCase{"HugeIntegerText",
                 {{"historyLimit", "99999999999999999999999"}, {"retentionDays", -1e300}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.historyLimit, std::numeric_limits<qint64>::max());
                     EXPECT_EQ(s.retentionDays, std::numeric_limits<qint64>::min());
                 }},
        // Blocked applications.
        LoadCase{"BlockedAppsList",
                 {{"blockedApps", QByteArray(R"([{"bundleID":"org.a","name":"A"},{"bundleID":"org.b"}])")}},
                 [](const AppSettings& s) {
                     EXPECT_EQ(s.blockedApps,
                               (QList<BlockedAppEntry>{{"org.a", QStringLiteral("A")}, {"org.b", std::nullopt}}));
                 }},
        LoadCase{"BlockedAppsNotAList",
                 {{"blockedApps", kNotAList}},
                 [](const AppSettings& s) { EXPECT_TRUE(s.blockedApps.isEmpty()); }},
        LoadCase{"BlockedAppsEntryWithoutID",
                 {{"blockedApps", QByteArray(R"([{"bundleID":"a"},{"name":"B"}])")}},
                 [](const AppSettings& s) { EXPECT_TRUE(s.blockedApps.isEmpty()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreTest, UndecodableBlockedAppsStayUntilTheNextSave)
{
    UserDefaults defaults;
    defaults.set(QStringLiteral("blockedApps"), kNotAList);
    const SettingsStore store(defaults);
    const AppSettings loaded = store.load();
    EXPECT_EQ(defaults.data(QStringLiteral("blockedApps")), kNotAList);
    store.save(loaded);
    EXPECT_EQ(defaults.data(QStringLiteral("blockedApps")), QByteArray("[]"));
    // Kept aside before it was written over.
    EXPECT_EQ(defaults.data(QStringLiteral("blockedApps.backup")), kNotAList);
}

// --- Saving ----------------------------------------------------------------

TEST(SettingsStoreSave, WritesWithItsExceptions)
{
    UserDefaults defaults;
    const SettingsStore store(defaults);
    defaults.set(QStringLiteral("globalHotkeyKeyCode"), 20);
    defaults.set(QStringLiteral("globalHotkeyModifiers"), 256);
    defaults.set(QStringLiteral("windowOriginX"), 1.0);
    defaults.set(QStringLiteral("windowOriginY"), 2.0);
    defaults.set(QStringLiteral("pausedUntil"), 99.0);
    defaults.set(QStringLiteral("recordingCameraDeviceID"), QStringLiteral("cam"));

    AppSettings s = AppSettings::defaultSettings();
    s.barHeight = 1000;
    s.openPanelHotkey.reset();
    s.windowOriginX = 50;
    s.windowOriginY.reset();
    s.pausedUntil.reset();
    s.recordingCameraDeviceID.reset();
    s.textExpansionPrefix.clear();
    s.textExpansionDirectTextLimit = 100;
    s.ocrEnabled = false;
    s.captureMode = CaptureConfig::Mode::whitelist;
    store.save(s);

    EXPECT_EQ(defaults.doubleValue(QStringLiteral("barHeight")), 560.0);
    EXPECT_EQ(defaults.object(QStringLiteral("openPanelHotkeyEnabled")), QVariant(false));
    // The last binding stays in storage while the hot key is off.
    EXPECT_EQ(defaults.integer(QStringLiteral("globalHotkeyKeyCode")), 20);
    EXPECT_EQ(defaults.integer(QStringLiteral("globalHotkeyModifiers")), 256);
    // Half an origin writes neither half.
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("windowOriginX")), 1.0);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("windowOriginY")), 2.0);
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("pausedUntil")));
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("recordingCameraDeviceID")));
    EXPECT_EQ(defaults.string(QStringLiteral("textExpansionPrefix")), QStringLiteral(";"));
    EXPECT_EQ(defaults.integer(QStringLiteral("textExpansionDirectTextLimit")), 512);
    EXPECT_EQ(defaults.object(QStringLiteral("ocrEnabled")), QVariant(false));
    EXPECT_EQ(defaults.string(QStringLiteral("captureMode")), QStringLiteral("whitelist"));
    EXPECT_EQ(defaults.object(QStringLiteral("captureTextHotkeyEnabled")), QVariant(false));
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("captureTextHotkeyKeyCode")));
    // Saving never sets the migration marker.
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("categoriesSeededLinkColor")));

    const AppSettings loaded = store.load();
    EXPECT_FALSE(loaded.openPanelHotkey.has_value());
    EXPECT_EQ(loaded.barHeight, 560);
    EXPECT_TRUE(loaded.ocrEnabled);
}

TEST(SettingsStoreSave, NonFiniteNumbersAreNeverWritten)
{
    UserDefaults defaults;
    const SettingsStore store(defaults);
    AppSettings s = AppSettings::defaultSettings();
    s.windowWidth = std::numeric_limits<double>::infinity();
    s.barHeight = std::nan("");
    s.windowOriginX = std::nan("");
    s.windowOriginY = 5;
    store.save(s);
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("windowWidth")));
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("barHeight")), 340.0);
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("windowOriginX")));
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("windowOriginY")));
}

AppSettings everythingChanged()
{
    AppSettings s;
    s.launchAtLogin = true;
    s.showPanelAtStartup = false;
    s.playSoundOnCopy = true;
    s.panelDisplayMode = PanelDisplayMode::topBar;
    s.barHeight = 300.5;
    s.openWindowPosition = OpenWindowPosition::nearMouse;
    s.windowOriginX = -120.25;
    s.windowOriginY = 48;
    s.returnToTopAfterPaste = false;
    s.historyLimit = 500;
    s.retentionDays = 30;
    s.paused = true;
    s.pausedUntil = 7.5e8;
    s.appearanceMode = AppearanceMode::dark;
    s.accentColor = AccentColor::amber;
    s.appLanguage = AppLanguage::zhHant;
    s.windowWidth = 1000;
    s.windowHeight = 700;
    s.listWidth = 280.5;
    s.openPanelHotkey.reset();
    s.pinFirstItemHotkey = B{1, 0x1800};
    s.screenshotHotkey = B{20, 0x0900};
    s.captureTextHotkey = B{21, 0x0100};
    s.scrollCaptureHotkey = B{22, 0x0800};
    s.delayedScreenshotHotkey = B{23, 0x1000};
    s.screenshotDelaySeconds = 9;
    s.captureCardEnabled = false;
    s.captureCardCorner = CaptureCardCorner::topRight;
    s.captureCardDismissSeconds = 0;
    s.captureLibraryLimit = 40;
    s.captureHandledBySiblingApp = true;
    s.screenshotElementSnap = false;
    s.scrollCaptureAutoScroll = true;
    s.recordingHotkey.reset();
    s.recordingFPS = 60;
    s.recordingGIFFPS = 15;
    s.recordingScale = 1;
    s.recordingShowsCursor = false;
    s.recordingCountdown = 0;
    s.recordingCaptureSystemAudio = true;
    s.recordingCaptureMic = true;
    s.recordingCameraEnabled = true;
    s.recordingCameraDeviceID = QStringLiteral("usb-cam-0");
    s.recordingCameraSize = 160;
    s.recordingCameraShape = RecordingCameraShape::classic;
    s.recordingCameraMirrored = true;
    s.recordingCameraBackground = RecordingCameraBackground::blur;
    s.recordingCameraQuality = RecordingCameraQuality::hd1080;
    s.recordingPauseHotkey = B{35, 0x1100};
    s.audioRecordingHotkey = B{0, 0x0A00};
    s.audioRecordingPauseHotkey = B{2, 0x1B00};
    s.audioRecordingInputDeviceID = QStringLiteral("alsa:mic");
    s.audioRecordingMaxMinutes = 45;
    s.audioRecordingQuality = AudioRecordingQuality::high;
    s.audioRecordingCapturesSystemAudio = true;
    s.annotationDrawModifier = DoubleTapModifier::option;
    s.presentationHotkey = B{4, 0x0100};
    s.presentationAnnotateHotkey = B{5, 0x0100};
    s.translateRegionHotkey = B{17, 0x0300};
    s.autoTranslateClipboard = true;
    s.autoTranslateAllowsCloud = true;
    s.presentationDrawModifier = DoubleTapModifier::off;
    s.doubleTapModifier = DoubleTapModifier::command;
    s.pinFirstItemDoubleTapModifier = DoubleTapModifier::control;
    s.textSnippetExpansionEnabled = false;
    s.textExpansionPrefix = QStringLiteral("//");
    s.textExpansionCaseSensitive = true;
    s.blockedApps = {{QStringLiteral("org.b"), std::nullopt}, {QStringLiteral("org.a"), QStringLiteral("Ä app")}};
    s.captureMode = CaptureConfig::Mode::whitelist;
    FilterCategory text = *FilterCategory::builtinDefault(QStringLiteral("text"));
    text.isHidden = true;
    text.name = QStringLiteral("Words");
    FilterCategory manual =
        FilterCategory::newManual(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("blue"));
    s.categories = {*FilterCategory::builtinDefault(QStringLiteral("snippets")), manual,
                    *FilterCategory::builtinDefault(QStringLiteral("all")), text};
    s.previewVisible = false;
    s.resetSearchOnPanelHide = false;
    s.syncEnabled = true;
    s.syncImageAssetLimitMB = 5;
    s.syncAssetPrefetchMB = 0;
    s.syncFileContentMB = 100;
    return s;
}

TEST(SettingsStoreSave, SaveThenLoadGivesAnEqualRecord)
{
    UserDefaults defaults;
    const SettingsStore store(defaults);
    store.load();  // the one-time migration of a fresh installation
    const AppSettings record = everythingChanged();
    ASSERT_FALSE(record == AppSettings::defaultSettings());
    store.save(record);
    const AppSettings loaded = SettingsStore(defaults).load();
    EXPECT_TRUE(loaded == record);
    EXPECT_EQ(loaded.categories, record.categories);
    EXPECT_EQ(loaded.blockedApps, record.blockedApps);
    // Saving a record without an origin leaves the stored origin alone.
    store.save(AppSettings::defaultSettings());
    AppSettings expected = AppSettings::defaultSettings();
    expected.windowOriginX = record.windowOriginX;
    expected.windowOriginY = record.windowOriginY;
    EXPECT_TRUE(store.load() == expected);

    // And the defaults round-trip on their own.
    UserDefaults fresh;
    const SettingsStore freshStore(fresh);
    freshStore.save(AppSettings::defaultSettings());
    EXPECT_TRUE(freshStore.load() == AppSettings::defaultSettings());
}

// --- The one-time category migration ---------------------------------------

TEST(SettingsStoreCategories, MigrationAddsNewerBuiltinsOnce)
{
    UserDefaults defaults;
    const FilterCategory mine =
        FilterCategory::newManual(QStringLiteral("Mine"), QStringLiteral("folder"), std::nullopt);
    const QList<FilterCategory> stored = {*FilterCategory::builtinDefault(QStringLiteral("all")),
                                          *FilterCategory::builtinDefault(QStringLiteral("snippets")), mine,
                                          *FilterCategory::builtinDefault(QStringLiteral("other"))};
    defaults.set(QStringLiteral("filterCategories"), FilterCategory::encodeList(stored));
    const SettingsStore store(defaults);

    const auto ids = [](const QList<FilterCategory>& list) {
        QStringList out;
        for (const FilterCategory& c : list)
            out << c.id;
        return out;
    };
    const QStringList migrated = {"all", "snippets", mine.id, "link", "color", "other"};
    EXPECT_EQ(ids(store.load().categories), migrated);
    EXPECT_EQ(ids(FilterCategory::decodeList(*defaults.data(QStringLiteral("filterCategories")))), migrated);

    // The user deletes "link" afterwards: it stays deleted.
    AppSettings s = store.load();
    s.categories.removeIf([](const FilterCategory& c) { return c.id == QLatin1String("link"); });
    store.save(s);
    EXPECT_EQ(ids(store.load().categories), (QStringList{"all", "snippets", mine.id, "color", "other"}));
}

TEST(SettingsStoreCategories, UnreadableListIsKeptAsideBeforeTheMigrationWritesOverIt)
{
    UserDefaults defaults;
    const QByteArray newer = R"([{"id":"all","title":"All","version":3}])";
    defaults.set(QStringLiteral("filterCategories"), newer);
    const SettingsStore store(defaults);
    EXPECT_EQ(store.load().categories, FilterCategory::builtinDefaults());
    EXPECT_EQ(defaults.data(QStringLiteral("filterCategories.backup")), newer);
    EXPECT_EQ(FilterCategory::decodeList(*defaults.data(QStringLiteral("filterCategories"))),
              FilterCategory::builtinDefaults());
    // Once written over, the readable list needs no further backup.
    store.save(store.load());
    EXPECT_EQ(defaults.data(QStringLiteral("filterCategories.backup")), newer);
}

TEST(SettingsStoreCategories, UnreadableListAfterTheMigrationSurvivesLoadsAndIsKeptAsideOnSave)
{
    UserDefaults defaults;
    defaults.set(QStringLiteral("categoriesSeededLinkColor"), true);
    defaults.set(QStringLiteral("filterCategories"), QStringLiteral("not data at all"));
    const SettingsStore store(defaults);
    const AppSettings loaded = store.load();
    EXPECT_EQ(loaded.categories, FilterCategory::builtinDefaults());
    EXPECT_EQ(defaults.object(QStringLiteral("filterCategories")), QVariant(QStringLiteral("not data at all")));
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("filterCategories.backup")));
    store.save(loaded);
    EXPECT_EQ(defaults.object(QStringLiteral("filterCategories.backup")), QVariant(QStringLiteral("not data at all")));
}

TEST(SettingsStoreCategories, UnknownEnumerationValuesAreKeptAsideOnSave)
{
    UserDefaults defaults;
    defaults.set(QStringLiteral("appearanceMode"), QStringLiteral("highContrast"));
    defaults.set(QStringLiteral("accentColor"), QStringLiteral("blue"));
    const SettingsStore store(defaults);
    const AppSettings loaded = store.load();
    EXPECT_EQ(loaded.appearanceMode, AppearanceMode::system);
    store.save(loaded);
    EXPECT_EQ(defaults.string(QStringLiteral("appearanceMode")), QStringLiteral("system"));
    EXPECT_EQ(defaults.string(QStringLiteral("appearanceMode.backup")), QStringLiteral("highContrast"));
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("accentColor.backup")));
}

TEST(SettingsStoreCategories, ReadableValuesLeaveNoBackups)
{
    UserDefaults defaults;
    const SettingsStore store(defaults);
    store.save(everythingChanged());
    store.save(store.load());
    for (const QString& key : defaults.persistentKeys())
        EXPECT_FALSE(key.endsWith(QLatin1String(".backup"))) << key.toStdString();
}

// --- The settings file -----------------------------------------------------

TEST(SettingsStoreFile, IsJsonKeyedByTheFieldNames)
{
    TestSupport::ScopedHome home;
    const QString path = home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json");
    {
        UserDefaults defaults(path);
        const SettingsStore store(defaults);
        store.save(store.load());
        ASSERT_TRUE(defaults.synchronize());
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(TestSupport::readFile(path), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_TRUE(document.isObject());
    const QJsonObject object = document.object();

    const QSet<QString> expected = {
        "launchAtLogin",
        "showPanelAtStartup",
        "playSoundOnCopy",
        "panelDisplayMode",
        "barHeight",
        "openWindowPosition",
        "returnToTopAfterPaste",
        "historyLimit",
        "retentionDays",
        "ocrEnabled",
        "paused",
        "appearanceMode",
        "accentColor",
        "appLanguage",
        "windowWidth",
        "windowHeight",
        "listWidth",
        "openPanelHotkeyEnabled",
        "globalHotkeyKeyCode",
        "globalHotkeyModifiers",
        "pinFirstItemHotkeyEnabled",
        "pinFirstItemHotkeyKeyCode",
        "pinFirstItemHotkeyModifiers",
        "screenshotHotkeyEnabled",
        "screenshotHotkeyKeyCode",
        "screenshotHotkeyModifiers",
        "captureTextHotkeyEnabled",
        "scrollCaptureHotkeyEnabled",
        "delayedScreenshotHotkeyEnabled",
        "screenshotDelaySeconds",
        "captureCardEnabled",
        "captureCardCorner",
        "captureCardDismissSeconds",
        "captureLibraryLimit",
        "captureHandledBySiblingApp",
        "screenshotElementSnap",
        "scrollCaptureAutoScroll",
        "recordingHotkeyEnabled",
        "recordingHotkeyKeyCode",
        "recordingHotkeyModifiers",
        "recordingFPS",
        "recordingGIFFPS",
        "recordingScale",
        "recordingShowsCursor",
        "recordingCountdown",
        "recordingCaptureSystemAudio",
        "recordingCaptureMic",
        "recordingCameraEnabled",
        "recordingCameraSize",
        "recordingCameraShape",
        "recordingCameraMirrored",
        "recordingCameraBackground",
        "recordingCameraQuality",
        "recordingPauseHotkeyEnabled",
        "audioRecordingHotkeyEnabled",
        "audioRecordingPauseHotkeyEnabled",
        "audioRecordingMaxMinutes",
        "audioRecordingQuality",
        "audioRecordingCapturesSystemAudio",
        "annotationDrawModifier",
        "presentationHotkeyEnabled",
        "presentationAnnotateHotkeyEnabled",
        "translateRegionHotkeyEnabled",
        "translateRegionHotkeyKeyCode",
        "translateRegionHotkeyModifiers",
        "autoTranslateClipboard",
        "autoTranslateAllowsCloud",
        "presentationDrawModifier",
        "doubleTapModifier",
        "pinFirstItemDoubleTapModifier",
        "textSnippetExpansionEnabled",
        "textExpansionPrefix",
        "textExpansionCaseSensitive",
        "textExpansionDirectTextLimit",
        "blockedApps",
        "captureMode",
        "filterCategories",
        "categoriesSeededLinkColor",
        "previewVisible",
        "resetSearchOnPanelHide",
        "syncEnabled",
        "syncImageAssetLimitMB",
        "syncAssetPrefetchMB",
        "syncFileContentMB",
    };
    EXPECT_EQ(toSet(object.keys()), expected);

    // Values in their JSON kinds.
    EXPECT_TRUE(object.value(QStringLiteral("showPanelAtStartup")).isBool());
    EXPECT_EQ(object.value(QStringLiteral("barHeight")).toDouble(), 340.0);
    EXPECT_EQ(object.value(QStringLiteral("globalHotkeyModifiers")).toInteger(), 768);
    EXPECT_EQ(object.value(QStringLiteral("appearanceMode")).toString(), QStringLiteral("system"));
    // The category list is data holding the JSON array.
    const QByteArray list = QByteArray::fromBase64(object.value(QStringLiteral("filterCategories"))
                                                       .toObject()
                                                       .value(QStringLiteral("$data"))
                                                       .toString()
                                                       .toLatin1());
    EXPECT_EQ(FilterCategory::decodeList(list), FilterCategory::builtinDefaults());

    // A later run reads it back.
    UserDefaults again(path);
    EXPECT_TRUE(SettingsStore(again).load() == AppSettings::defaultSettings());
}

// A start that only hands its request over reads the language as a load
// would, and leaves the file and the domain as they were.
TEST(SettingsStoreTest, TheStoredLanguageIsReadAsALoadReadsItAndNothingIsWritten)
{
    TestSupport::ScopedHome home;
    const QString path = home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json");
    const struct {
        QByteArray file;
        AppLanguage expected;
    } cases[] = {
        {R"({"appLanguage": "zh-Hant"})", AppLanguage::zhHant},
        {R"({"appLanguage": "klingon"})", AppLanguage::system},
        {R"({"appLanguage": 3})", AppLanguage::system},
        {R"({"historyLimit": 5})", AppLanguage::system},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ASSERT_TRUE(TestSupport::writeFile(path, c.file));
        {
            const UserDefaults defaults(path);
            EXPECT_EQ(SettingsStore::storedLanguage(defaults), c.expected);
        }
        EXPECT_EQ(TestSupport::readFile(path), c.file) << "a first load writes, this read does not";
        UserDefaults loaded(path);
        EXPECT_EQ(SettingsStore(loaded).load().appLanguage, c.expected);
    }
}

}  // namespace
