// The options of the pre-start bar, written to storage at every assignment.
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Effect = RecordingEffectsController::Effect;

namespace {

struct Fixture {
    Platform::UserDefaults defaults;
    // The pending camera checks' answers.
    QList<std::function<void(bool)>> pendingChecks;
    int beeps = 0;
    QList<bool> cameraChanges;
    int effectsChanges = 0;

    RecordingArmedModel::Services services(std::optional<QList<Effect>> offered = std::nullopt)
    {
        return {[this](std::function<void(bool)> done) { pendingChecks.append(std::move(done)); }, [this] { ++beeps; },
                std::move(offered)};
    }
    std::shared_ptr<RecordingArmedModel> model(std::optional<QList<Effect>> offered = std::nullopt)
    {
        auto made = RecordingArmedModel::create(defaults, services(std::move(offered)));
        QObject::connect(made.get(), &RecordingArmedModel::cameraSwitched,
                         [this](bool on) { cameraChanges.append(on); });
        QObject::connect(made.get(), &RecordingArmedModel::effectsAssigned, [this] { ++effectsChanges; });
        return made;
    }
    bool storedCamera() { return SettingsStore(defaults).load().recordingCameraEnabled; }
};

TEST(RecordingArmedModelTest, NothingStoredGivesTheDefaultsAndStoresEveryOfferedEffect)
{
    Fixture f;
    const auto model = f.model(RecordingEffectsController::allCases());
    EXPECT_EQ(model->format(), RecordingFormat::mp4);
    EXPECT_FALSE(model->pinAfterGIF());
    EXPECT_EQ(model->fps(), 30);
    EXPECT_EQ(model->gifFPS(), 10);
    EXPECT_EQ(model->scale(), 2);
    EXPECT_TRUE(model->showsCursor());
    EXPECT_EQ(model->countdown(), 3);
    EXPECT_FALSE(model->systemAudio());
    EXPECT_FALSE(model->mic());
    EXPECT_FALSE(model->camera());
    EXPECT_EQ(model->effects().size(), 4u);
    for (Effect effect : RecordingEffectsController::allCases()) {
        EXPECT_FALSE(model->effect(effect));
        const QString key = RecordingEffectsController::prefKey(effect);
        EXPECT_TRUE(f.defaults.hasPersistentValue(key)) << qPrintable(key);
        EXPECT_EQ(f.defaults.object(key), QVariant(false)) << qPrintable(key);
    }
    EXPECT_TRUE(f.pendingChecks.isEmpty()) << "no camera check at creation";
    EXPECT_EQ(f.effectsChanges, 0) << "no callback was set yet";
}

TEST(RecordingArmedModelTest, FormatAndRecordFields)
{
    Fixture f;
    struct Case {
        const char* stored;
        RecordingFormat format;
    } cases[] = {{"gif", RecordingFormat::gif}, {"GIF", RecordingFormat::mp4}, {"mov", RecordingFormat::mp4}};
    for (const auto& c : cases) {
        f.defaults.set(RecordingFormats::kDefaultsKey, QString::fromLatin1(c.stored));
        EXPECT_EQ(f.model()->format(), c.format) << c.stored;
    }

    const auto model = f.model();
    QSignalSpy formatSignals(model.get(), &RecordingArmedModel::formatChanged);
    model->setFormat(RecordingFormat::gif);
    EXPECT_EQ(f.defaults.string(RecordingFormats::kDefaultsKey), QStringLiteral("gif"));
    EXPECT_EQ(formatSignals.size(), 1);
    model->setFormat(RecordingFormat::gif);
    EXPECT_EQ(formatSignals.size(), 1) << "announced only when it changes";
    EXPECT_EQ(f.model()->format(), RecordingFormat::gif) << "a second model sees the choice";

    // The value already there still rewrites the whole record.
    EXPECT_FALSE(f.defaults.hasPersistentValue(QStringLiteral("recordingFPS")));
    QSignalSpy fpsSignals(model.get(), &RecordingArmedModel::fpsChanged);
    model->setFps(30);
    EXPECT_TRUE(f.defaults.hasPersistentValue(QStringLiteral("recordingFPS")));
    EXPECT_EQ(fpsSignals.size(), 0);

    // Values outside the bar's choices are kept as they are.
    model->setFps(45);
    model->setScale(3);
    model->setCountdown(0);
    model->setGifFPS(25);
    model->setPinAfterGIF(true);
    model->setShowsCursor(false);
    model->setSystemAudio(true);
    model->setMic(true);
    const AppSettings stored = SettingsStore(f.defaults).load();
    EXPECT_EQ(stored.recordingFPS, 45);
    EXPECT_EQ(stored.recordingScale, 3);
    EXPECT_EQ(stored.recordingCountdown, 0);
    EXPECT_EQ(stored.recordingGIFFPS, 25);
    EXPECT_FALSE(stored.recordingShowsCursor);
    EXPECT_TRUE(stored.recordingCaptureSystemAudio);
    EXPECT_TRUE(stored.recordingCaptureMic);
    EXPECT_TRUE(f.defaults.boolValue(RecordingArmedModel::pinAfterGIFKey));
    const auto again = f.model();
    EXPECT_EQ(again->fps(), 45);
    EXPECT_EQ(again->scale(), 3);
    EXPECT_TRUE(again->pinAfterGIF());
}

TEST(RecordingArmedModelTest, CameraOnIsStoredAtOnceAndARefusalTurnsItOff)
{
    Fixture f;
    auto model = f.model();
    model->setCamera(true);
    EXPECT_TRUE(f.storedCamera()) << "stored before access is known";
    EXPECT_TRUE(model->camera());
    EXPECT_TRUE(f.cameraChanges.isEmpty()) << "the host hears nothing until the answer";
    ASSERT_EQ(f.pendingChecks.size(), 1);

    // The host lets go of the model while the question is open: it lives on.
    const std::function<void(bool)> answer = f.pendingChecks.takeFirst();
    QPointer<RecordingArmedModel> watched(model.get());
    model.reset();
    ASSERT_TRUE(watched);
    answer(false);
    EXPECT_EQ(f.beeps, 1);
    EXPECT_FALSE(f.storedCamera());
    EXPECT_EQ(f.cameraChanges, QList<bool>{false});
    EXPECT_TRUE(f.pendingChecks.isEmpty());

    // Granted: true, no beep. Off: never asks, false at once.
    f.cameraChanges.clear();
    model = f.model();
    model->setCamera(true);
    ASSERT_EQ(f.pendingChecks.size(), 1);
    f.pendingChecks.takeFirst()(true);
    EXPECT_EQ(f.cameraChanges, QList<bool>{true});
    EXPECT_TRUE(f.storedCamera());
    model->setCamera(false);
    EXPECT_TRUE(f.pendingChecks.isEmpty());
    EXPECT_EQ(f.cameraChanges, (QList<bool>{true, false}));
    EXPECT_FALSE(f.storedCamera());
    EXPECT_EQ(f.beeps, 1);
}

TEST(RecordingArmedModelTest, EffectsWriteOnlyWhatChangedAndOnlyWhatIsOffered)
{
    Fixture f;
    const QList<Effect> appStore = RecordingEffectsController::offered(BuildTarget::zelvarAppStore);
    EXPECT_EQ(appStore, (QList<Effect>{Effect::spotlight, Effect::ripple, Effect::dimSpotlight}));
    EXPECT_EQ(RecordingEffectsController::offered(BuildTarget::zelvarDirect), RecordingEffectsController::allCases());

    f.defaults.set(QStringLiteral("recording.effects.ripple"), true);
    const auto model = f.model(appStore);
    EXPECT_TRUE(model->effect(Effect::ripple));
    EXPECT_EQ(model->effects().count(Effect::keyDisplay), 0u);

    QStringList written;
    QObject::connect(&f.defaults, &Platform::UserDefaults::valueChanged,
                     [&](const QString& key) { written.append(key); });
    model->setEffect(Effect::spotlight, true);
    EXPECT_EQ(written, QStringList{"recording.effects.spotlight"});
    EXPECT_EQ(f.effectsChanges, 1);
    model->setEffect(Effect::spotlight, true);
    EXPECT_EQ(written.size(), 1) << "an unchanged entry is not written";
    EXPECT_EQ(f.effectsChanges, 2) << "the callback runs all the same";
    EXPECT_FALSE(f.defaults.hasPersistentValue(QStringLiteral("recording.effects.keyDisplay")));
}

}  // namespace
