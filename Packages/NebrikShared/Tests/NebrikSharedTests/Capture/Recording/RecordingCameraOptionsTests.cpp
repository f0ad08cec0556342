// The camera's options and its "recording.camera." keys: what a fresh
// installation reads, how odd stored values read, and the enumerations' rules.
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/RawValues.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct Store {
    Platform::UserDefaults defaults;
    RecordingCameraPreferences preferences{defaults};
    RecordingCameraOptions options() const
    {
        return RecordingCameraOptions::stored(SettingsStore(const_cast<Platform::UserDefaults&>(defaults)).load(),
                                              preferences);
    }
};

}  // namespace

TEST(RecordingCameraOptions, AFreshInstallationReadsTheDefaults)
{
    Store store;
    RecordingCameraOptions expected;
    expected.border = RecordingCameraBorder::white;
    expected.shadow = true;
    EXPECT_EQ(store.options(), expected);
    const RecordingCameraOptions o = store.options();
    EXPECT_FALSE(o.enabled);
    EXPECT_FALSE(o.deviceID);
    EXPECT_TRUE(o.sizeIsAutomatic());
    EXPECT_EQ(o.shape, RecordingCameraShape::circle);
    EXPECT_EQ(o.zoom, 1);
    EXPECT_EQ(o.pan, QPointF());
    EXPECT_EQ(o.background, RecordingCameraBackground::none);
    EXPECT_FALSE(o.centerStage);
    EXPECT_EQ(o.quality, RecordingCameraQuality::hd720);
    EXPECT_EQ(store.preferences.position(), QPointF(1, 0));
}

TEST(RecordingCameraOptions, StoredSettingsAndTheStoredCamerasFramingAreRead)
{
    Store store;
    SettingsStore settings(store.defaults);
    AppSettings record = settings.load();
    record.recordingCameraEnabled = true;
    record.recordingCameraDeviceID = QStringLiteral("usb-Cam_1.2-video-index0");
    record.recordingCameraSize = 200;
    record.recordingCameraShape = RecordingCameraShape::wide;
    settings.save(record);
    store.preferences.setFraming({1.5, {0.25, -0.5}}, record.recordingCameraDeviceID);
    store.preferences.setFraming({2.5, {1, 1}}, std::nullopt);
    store.preferences.setBorder(RecordingCameraBorder::accent);
    const RecordingCameraOptions o = store.options();
    EXPECT_TRUE(o.enabled);
    EXPECT_EQ(o.size, 200);
    EXPECT_EQ(o.shape, RecordingCameraShape::wide);
    EXPECT_EQ(o.zoom, 1.5);
    EXPECT_EQ(o.pan, QPointF(0.25, -0.5));
    EXPECT_EQ(o.border, RecordingCameraBorder::accent);
    // The dotted id is put into the key unchanged.
    EXPECT_TRUE(store.defaults.object("recording.camera.framing.usb-Cam_1.2-video-index0.zoom").isValid());
    EXPECT_EQ(store.defaults.doubleValue("recording.camera.framing.systemDefault.zoom"), 2.5);
    EXPECT_EQ(store.defaults.doubleValue("recording.camera.framing.systemDefault.panX"), 1);
    EXPECT_EQ(store.defaults.doubleValue("recording.camera.framing.systemDefault.panY"), 1);
}

TEST(RecordingCameraPreferences, StoredValuesReadAsTheirRulesSay)
{
    struct Case {
        const char* what;
        QVariantMap stored;
        RecordingCameraBorder border;
        bool shadow;
        QPointF position;
        RecordingCameraPreferences::Framing framing;  // of the default camera
    };
    const QString zoom = "recording.camera.framing.systemDefault.zoom";
    const QString panX = "recording.camera.framing.systemDefault.panX";
    const QString panY = "recording.camera.framing.systemDefault.panY";
    const Case cases[] = {
        {"nothing stored", {}, RecordingCameraBorder::white, true, {1, 0}, {}},
        {"border none, shadow off",
         {{"recording.camera.border", "none"}, {"recording.camera.shadow", false}},
         RecordingCameraBorder::none,
         false,
         {1, 0},
         {}},
        {"unknown border, shadow as a string",
         {{"recording.camera.border", "purple"}, {"recording.camera.shadow", "no"}},
         RecordingCameraBorder::white,
         true,
         {1, 0},
         {}},
        {"only relativeX", {{"recording.camera.relativeX", 0.3}}, RecordingCameraBorder::white, true, {0.3, 0}, {}},
        {"position not clamped",
         {{"recording.camera.relativeX", 1.7}, {"recording.camera.relativeY", -0.2}},
         RecordingCameraBorder::white,
         true,
         {1.7, -0.2},
         {}},
        {"framing out of range",
         {{zoom, 3}, {panX, -4}, {panY, 0.5}},
         RecordingCameraBorder::white,
         true,
         {1, 0},
         {2.5, {-1, 0.5}}},
        {"zoom below one", {{zoom, 0.5}}, RecordingCameraBorder::white, true, {1, 0}, {1, {0, 0}}},
        {"pan without zoom is not read", {{panX, 0.5}, {panY, 0.5}}, RecordingCameraBorder::white, true, {1, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::UserDefaults defaults;
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            ASSERT_TRUE(defaults.set(it.key(), it.value()));
        const RecordingCameraPreferences preferences(defaults);
        EXPECT_EQ(preferences.border(), c.border);
        EXPECT_EQ(preferences.shadow(), c.shadow);
        EXPECT_EQ(preferences.position(), c.position);
        EXPECT_EQ(preferences.framing(std::nullopt), c.framing);
    }
}

TEST(RecordingCameraEnumerations, RawValuesTitlesAndDerivedValues)
{
    using TestSupport::expectRawValues;
    expectRawValues<RecordingCameraBorder>({"none", "white", "accent"});
    EXPECT_EQ(toRaw(RecordingCameraSizePreset::small), 120);
    EXPECT_EQ(toRaw(RecordingCameraSizePreset::large), 220);
    EXPECT_EQ(titleKey(RecordingCameraShape::wide), "record.camera.shape.wide");
    EXPECT_EQ(titleKey(RecordingCameraSizePreset::medium), "record.camera.size.medium");
    EXPECT_EQ(titleKey(RecordingCameraCorner::bottomLeft), "record.camera.corner.bottomLeft");
    EXPECT_EQ(titleKey(RecordingCameraQuality::hd1080), "record.camera.quality.hd1080");
    EXPECT_EQ(title(RecordingCameraBorder::accent), L("record.camera.border.accent"));

    EXPECT_FALSE(fromRaw<RecordingCameraCorner>(0));
    EXPECT_FALSE(fromRaw<RecordingCameraCorner>(5));
    EXPECT_EQ(fromRaw<RecordingCameraCorner>(4), RecordingCameraCorner::bottomRight);
    EXPECT_EQ(relativePosition(RecordingCameraCorner::topLeft), QPointF(0, 1));
    EXPECT_EQ(relativePosition(RecordingCameraCorner::bottomRight), QPointF(1, 0));

    EXPECT_EQ(cornerRadius(RecordingCameraShape::wide, {160, 90}), 14);
    EXPECT_EQ(cornerRadius(RecordingCameraShape::circle, {160, 90}), 45);
    EXPECT_EQ(cornerRadius(RecordingCameraShape::square, {40, 40}), 10);

    EXPECT_EQ(width(RecordingCameraBorder::none), 0);
    EXPECT_FALSE(color(RecordingCameraBorder::none));
    EXPECT_EQ(width(RecordingCameraBorder::white), 3);
    EXPECT_NEAR(color(RecordingCameraBorder::white)->alphaF(), 0.92, 0.005);
    EXPECT_FALSE(needsSegmentation(RecordingCameraBackground::none));
    EXPECT_TRUE(needsSegmentation(RecordingCameraBackground::remove));
}

TEST(RecordingCameraSizePreset, MatchingAndAutomaticSizes)
{
    EXPECT_EQ(RecordingCameraSizePresets::matching(159.6), RecordingCameraSizePreset::medium);
    EXPECT_EQ(RecordingCameraSizePresets::matching(119.5), RecordingCameraSizePreset::small);
    EXPECT_FALSE(RecordingCameraSizePresets::matching(150));
    EXPECT_FALSE(RecordingCameraSizePresets::matching(std::numeric_limits<double>::quiet_NaN()));

    const std::pair<QSizeF, RecordingCameraSizePreset> regions[] = {
        {{800, 450}, RecordingCameraSizePreset::small},    {{1440, 900}, RecordingCameraSizePreset::medium},
        {{2560, 1440}, RecordingCameraSizePreset::large},  {{1200, 500}, RecordingCameraSizePreset::medium},
        {{1200, 499.9}, RecordingCameraSizePreset::small},
    };
    for (const auto& [region, preset] : regions)
        EXPECT_EQ(RecordingCameraSizePresets::automatic(region), preset) << region.width() << "x" << region.height();
}

TEST(RecordingCameraOptions, ResolvedSizeQualityAndChrome)
{
    RecordingCameraOptions o;
    EXPECT_EQ(o.resolvedSize({1440, 900}), 160);
    o.size = 250;
    EXPECT_EQ(o.resolvedSize({100, 100}), 250);

    o.zoom = 1.25;
    EXPECT_EQ(o.effectiveQuality(), RecordingCameraQuality::hd1080);
    o.zoom = 1;
    EXPECT_EQ(o.effectiveQuality(), RecordingCameraQuality::hd720);
    o.quality = RecordingCameraQuality::hd1080;
    EXPECT_EQ(o.effectiveQuality(), RecordingCameraQuality::hd1080);

    for (const auto background : allCases<RecordingCameraBackground>()) {
        o.background = background;
        EXPECT_EQ(o.drawsChrome(), background != RecordingCameraBackground::remove);
    }
}
