// The recording effects on fakes and the manual clock: which effects a build
// and a stage load, the sources each switch runs, the pointer, clicks and keys
// reaching the scene, the key pill's joining and fading, the key labels, the
// effect colour and the armed preview's slot.
#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Capture/Recording/RecordingKeyDisplayTap.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Input/KeyCodes.h"
#include "Shared/Hotkeys/KeyboardFakes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace NebrikShared;
using Effect = RecordingEffectsController::Effect;
using Stage = RecordingEffectsStage;
using Scene = RecordingEffectsScene;
namespace Flag = Platform::ModifierFlag;

namespace {

// The overlay without a window: the region is its frame in Qt's coordinates.
class FakeSurface final : public RecordingEffectsSurface {
public:
    FakeSurface(Platform::Scheduler& scheduler, QRectF region)
        : m_scene(scheduler, [](const QString& text) { return 10.0 * text.size(); }), frame(region)
    {
        m_scene.setSize(region.size());
    }
    RecordingEffectsScene& scene() override { return m_scene; }
    void move(const QRectF& region) override { frame = region; }
    void setShown(bool on) override { shown = on; }
    QSizeF size() const override { return frame.size(); }
    QPointF fromGlobal(QPointF global) const override { return global - frame.topLeft(); }
    std::optional<uint32_t> windowID() const override { return 0x4200001; }
    void setDimOn(bool on) override
    {
        dimOn = on;
        if (!on)
            dimVisible = false;
    }
    void updateDim(QPointF at, bool visible, double r) override
    {
        dimCentre = at;
        dimVisible = visible && dimOn;
        radius = r;
    }
    void setBackdrop(LiveAnnotationBackdrop b) override { backdrop = b; }

    RecordingEffectsScene m_scene;
    QRectF frame;
    bool shown = false;
    bool dimOn = false;
    bool dimVisible = false;
    QPointF dimCentre;
    double radius = 0;
    LiveAnnotationBackdrop backdrop = LiveAnnotationBackdrop::none;
};

class FakeSources final : public RecordingEffectsSources {
public:
    explicit FakeSources(Platform::Scheduler& scheduler) : m_scheduler(scheduler) {}
    QPointF pointer() const override { return pointerAt; }
    bool startClicks(std::function<void(QPointF, quint32)> handler) override
    {
        clicks = std::move(handler);
        return true;
    }
    void stopClicks() override { clicks = nullptr; }
    bool startKeys(std::function<void(const QString&, bool)> handler) override
    {
        ++keyStarts;
        if (!keysWork)
            return false;
        keys = std::move(handler);
        return true;
    }
    void stopKeys() override { keys = nullptr; }
    std::unique_ptr<RecordingEffectsSurface> makeSurface(const QRectF& region, Stage stage) override
    {
        madeStage = stage;
        auto made = std::make_unique<FakeSurface>(m_scheduler, region);
        surface = made.get();
        return made;
    }

    Platform::Scheduler& m_scheduler;
    QPointF pointerAt;
    std::function<void(QPointF, quint32)> clicks;
    std::function<void(const QString&, bool)> keys;
    bool keysWork = true;
    int keyStarts = 0;
    std::optional<Stage> madeStage;
    FakeSurface* surface = nullptr;
};

struct Fixture {
    Platform::ManualScheduler scheduler;
    Platform::UserDefaults defaults;
    FakeSources sources{scheduler};
    BuildTarget target = BuildTarget::zelvarDirect;
    const QRectF region{100, 100, 400, 300};

    RecordingEffectsController::Environment environment() { return {&sources, &scheduler, &defaults, target}; }
    void store(std::initializer_list<Effect> on)
    {
        for (Effect effect : on)
            defaults.set(RecordingEffectsController::prefKey(effect), true);
    }
};

TEST(RecordingEffects, BuildsAndStagesLoadTheirOwnEffects)
{
    // App Store builds offer three effects, and the menu lists them with their tags.
    const QList<Effect> appStore = RecordingEffectsController::offered(BuildTarget::zelvarAppStore);
    EXPECT_EQ(appStore, (QList<Effect>{Effect::spotlight, Effect::ripple, Effect::dimSpotlight}));
    RecordingEffectsController::Options options;
    options.dimSpotlight = true;
    const auto entries = RecordingEffectsController::menuEntries(options, BuildTarget::zelvarAppStore);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[2].tag, 3);
    EXPECT_TRUE(entries[2].isOn);
    EXPECT_FALSE(entries[0].isOn);
    EXPECT_EQ(RecordingEffectsController::menuEntries(options, BuildTarget::zelvarDirect).size(), 4);

    struct Case {
        BuildTarget target;
        Stage stage;
        bool keysLoaded;
    };
    for (const Case& c : {Case{BuildTarget::zelvarDirect, Stage::recording, true},
                          Case{BuildTarget::zelvarDirect, Stage::arming, false},
                          Case{BuildTarget::zelvarAppStore, Stage::recording, false}}) {
        Fixture f;
        f.target = c.target;
        f.store({Effect::keyDisplay, Effect::ripple});
        RecordingEffectsController controller(f.environment());
        int changes = 0;
        controller.onOptionsChange = [&changes] { ++changes; };
        controller.prepare(f.region, c.stage);
        EXPECT_EQ(f.sources.madeStage, c.stage);
        EXPECT_EQ(controller.options().keyDisplay, c.keysLoaded);
        EXPECT_EQ(controller.isWatchingKeys(), c.keysLoaded);
        EXPECT_EQ(f.sources.keyStarts, c.keysLoaded ? 1 : 0);
        EXPECT_TRUE(controller.options().ripple);
        EXPECT_TRUE(f.sources.surface->shown);
        EXPECT_EQ(changes, 1);
        // A second prepare changes nothing.
        controller.prepare(QRectF(0, 0, 10, 10), c.stage);
        EXPECT_EQ(f.sources.surface->frame, f.region);
        EXPECT_EQ(changes, 1);
    }

    // An effect the build does not offer is neither toggled nor stored.
    Fixture f;
    f.target = BuildTarget::zelvarAppStore;
    RecordingEffectsController controller(f.environment());
    controller.prepare(f.region, Stage::recording);
    controller.toggle(Effect::keyDisplay);
    EXPECT_FALSE(controller.options().keyDisplay);
    EXPECT_FALSE(f.defaults.hasPersistentValue(RecordingEffectsController::prefKey(Effect::keyDisplay)));
}

TEST(RecordingEffects, ThePointerTimerDrivesTheDiscAndTheDimmedSpotlight)
{
    Fixture f;
    f.store({Effect::dimSpotlight});
    f.defaults.set(QStringLiteral("presentation.spotlightRadius"), 1000.0);
    RecordingEffectsController controller(f.environment());
    controller.prepare(f.region, Stage::recording);
    FakeSurface& surface = *f.sources.surface;
    EXPECT_TRUE(controller.isFollowingPointer());

    // The dimmed spotlight alone: the wash follows, the disc stays hidden.
    f.sources.pointerAt = QPointF(150, 220);
    f.scheduler.advance(1.0 / 60);
    EXPECT_TRUE(surface.dimVisible);
    EXPECT_EQ(surface.dimCentre, QPointF(50, 120));
    EXPECT_EQ(surface.radius, 400);
    EXPECT_FALSE(surface.scene().isSpotlightVisible());

    // The disc joins; outside the region both go.
    controller.toggle(Effect::spotlight);
    EXPECT_TRUE(f.defaults.boolValue(RecordingEffectsController::prefKey(Effect::spotlight)));
    f.sources.pointerAt = QPointF(160, 230);
    f.scheduler.advance(1.0 / 60);
    EXPECT_TRUE(surface.scene().isSpotlightVisible());
    EXPECT_EQ(surface.scene().spotlightCentre(), QPointF(60, 130));
    f.sources.pointerAt = QPointF(20, 20);
    f.scheduler.advance(1.0 / 60);
    EXPECT_FALSE(surface.scene().isSpotlightVisible());
    EXPECT_FALSE(surface.dimVisible);

    // Both off: the timer stops and nothing is left on screen.
    f.sources.pointerAt = QPointF(160, 230);
    f.scheduler.advance(1.0 / 60);
    controller.toggle(Effect::spotlight);
    controller.toggle(Effect::dimSpotlight);
    EXPECT_FALSE(controller.isFollowingPointer());
    EXPECT_FALSE(surface.scene().isSpotlightVisible());
    EXPECT_FALSE(surface.dimVisible);
    EXPECT_EQ(f.scheduler.pendingCount(), 0);
}

TEST(RecordingEffects, OneClickToldTwiceMakesOneRingThatIsGoneAfterHalfASecond)
{
    Fixture f;
    f.store({Effect::ripple});
    RecordingEffectsController controller(f.environment());
    controller.prepare(f.region, Stage::recording);
    ASSERT_TRUE(f.sources.clicks);
    const Scene& scene = f.sources.surface->scene();

    f.sources.clicks(QPointF(200, 200), 5000);
    f.sources.clicks(QPointF(200, 200), 5000);
    ASSERT_EQ(scene.rings().size(), 1);
    EXPECT_EQ(scene.rings()[0].centre, QPointF(100, 100));
    // Another click 0.1 s later plays on its own; one outside draws nothing.
    f.scheduler.advance(0.1);
    f.sources.clicks(QPointF(210, 210), 5100);
    f.sources.clicks(QPointF(50, 50), 5200);
    EXPECT_EQ(scene.rings().size(), 2);
    f.scheduler.advance(0.42);
    EXPECT_EQ(scene.rings().size(), 1);
    f.scheduler.advance(0.1);
    EXPECT_TRUE(scene.rings().isEmpty());

    // Switched off, the clicks are no longer watched.
    controller.toggle(Effect::ripple);
    EXPECT_FALSE(f.sources.clicks);
}

TEST(RecordingEffects, PausingDropsTheKeysAndThePillAndResumingBringsThemBack)
{
    Fixture f;
    f.store({Effect::keyDisplay, Effect::spotlight});
    RecordingEffectsController controller(f.environment());
    controller.prepare(f.region, Stage::recording);
    ASSERT_TRUE(f.sources.keys);
    const Scene& scene = f.sources.surface->scene();
    f.sources.keys(QStringLiteral("A"), true);
    EXPECT_EQ(scene.pillState(), Scene::PillState::shown);

    controller.setPaused(true);
    EXPECT_FALSE(f.sources.keys);
    EXPECT_EQ(scene.pillState(), Scene::PillState::hidden);
    // The pointer goes on.
    f.sources.pointerAt = QPointF(300, 300);
    f.scheduler.advance(1.0 / 60);
    EXPECT_TRUE(scene.isSpotlightVisible());
    // Switched on again while paused: stored, but nothing listens until resumed.
    controller.toggle(Effect::keyDisplay);
    controller.toggle(Effect::keyDisplay);
    EXPECT_TRUE(f.defaults.boolValue(RecordingEffectsController::prefKey(Effect::keyDisplay)));
    EXPECT_FALSE(f.sources.keys);
    controller.setPaused(false);
    EXPECT_TRUE(f.sources.keys);

    // Keys that cannot be watched are tried again at the next change.
    f.sources.keysWork = false;
    controller.toggle(Effect::keyDisplay);
    controller.toggle(Effect::keyDisplay);
    EXPECT_FALSE(controller.isWatchingKeys());
    f.sources.keysWork = true;
    controller.toggle(Effect::ripple);
    EXPECT_TRUE(controller.isWatchingKeys());

    // Closing stops every source; a new prepare reloads and starts clear.
    controller.setBackdrop(LiveAnnotationBackdrop::whiteboard);
    controller.close();
    EXPECT_FALSE(f.sources.keys);
    EXPECT_FALSE(controller.isFollowingPointer());
    EXPECT_FALSE(controller.overlayWindowID());
    controller.prepare(f.region, Stage::recording);
    EXPECT_EQ(controller.backdrop(), LiveAnnotationBackdrop::whiteboard);
    EXPECT_EQ(f.sources.surface->backdrop, LiveAnnotationBackdrop::none);
    EXPECT_TRUE(controller.options().keyDisplay);
    EXPECT_EQ(controller.overlayWindowID(), 0x4200001u);
}

TEST(RecordingEffects, TheBackdropCyclesThroughDim)
{
    Fixture f;
    RecordingEffectsController controller(f.environment());
    controller.prepare(f.region, Stage::recording);
    QList<LiveAnnotationBackdrop> seen;
    for (int i = 0; i < 5; ++i) {
        controller.cycleBackdrop();
        seen.append(f.sources.surface->backdrop);
    }
    using B = LiveAnnotationBackdrop;
    EXPECT_EQ(seen, (QList<B>{B::dim, B::whiteboard, B::blackboard, B::none, B::dim}));
}

TEST(RecordingEffects, TheKeyPillJoinsTypedCharactersAndFades)
{
    Platform::ManualScheduler scheduler;
    Scene scene(scheduler, [](const QString& text) { return 10.0 * text.size(); });
    scene.setSize(QSizeF(400, 300));
    QList<QRectF> dirty;
    scene.onDirty = [&dirty](const QRectF& rect) { dirty.append(rect); };

    // One character: the narrowest pill, centred, 26 above the bottom edge.
    scene.showKeyCombo(QStringLiteral("A"), true);
    EXPECT_EQ(scene.pillFrame(), QRectF(200 - 22, 300 - 26 - 34, 44, 34));
    EXPECT_EQ(dirty.last(), scene.pillFrame());
    scheduler.advance(1.0);
    scene.showKeyCombo(QStringLiteral("B"), true);
    scheduler.advance(1.0);
    scene.showKeyCombo(QStringLiteral("C"), true);
    EXPECT_EQ(scene.pillText(), QStringLiteral("ABC"));
    EXPECT_EQ(scene.pillFrame().width(), 30 + 28);

    // A combination replaces the run, and a character then replaces it again.
    scene.showKeyCombo(QStringLiteral("Ctrl+C"), false);
    EXPECT_EQ(scene.pillText(), QStringLiteral("Ctrl+C"));
    scene.showKeyCombo(QStringLiteral("X"), true);
    scene.showKeyCombo(QStringLiteral("Y"), true);
    EXPECT_EQ(scene.pillText(), QStringLiteral("XY"));

    // 1.2 s after the last label the pill fades over 0.35 s, then is hidden;
    // a character during the fade starts a new pill.
    scheduler.advance(1.2);
    EXPECT_EQ(scene.pillState(), Scene::PillState::fading);
    scheduler.advance(0.1);
    EXPECT_GT(scene.pillOpacity(), 0.5);
    EXPECT_LT(scene.pillOpacity(), 1.0);
    scene.showKeyCombo(QStringLiteral("Z"), true);
    EXPECT_EQ(scene.pillText(), QStringLiteral("Z"));
    EXPECT_EQ(scene.pillOpacity(), 1.0);
    scheduler.advance(1.2 + 0.4);
    EXPECT_EQ(scene.pillState(), Scene::PillState::hidden);
    scene.showKeyCombo(QStringLiteral("Q"), true);
    EXPECT_EQ(scene.pillText(), QStringLiteral("Q"));

    // A run stops growing at 18 characters: the 19th starts again.
    for (int i = 1; i < 18; ++i)
        scene.showKeyCombo(QStringLiteral("W"), true);
    EXPECT_EQ(scene.pillText().size(), 18);
    scene.showKeyCombo(QStringLiteral("E"), true);
    EXPECT_EQ(scene.pillText(), QStringLiteral("E"));

    // Hidden at once; the next label starts a new pill.
    scene.hideKeyPill();
    EXPECT_EQ(scene.pillOpacity(), 0.0);
    scene.showKeyCombo(QStringLiteral("R"), true);
    EXPECT_EQ(scene.pillText(), QStringLiteral("R"));
}

TEST(RecordingEffects, TheDiscRepaintsOnlyWhereItWasAndIs)
{
    Platform::ManualScheduler scheduler;
    Scene scene(scheduler);
    scene.setSize(QSizeF(1920, 1080));
    QList<QRectF> dirty;
    scene.onDirty = [&dirty](const QRectF& rect) { dirty.append(rect); };
    scene.updateSpotlight(QPointF(500, 500), true);
    scene.updateSpotlight(QPointF(510, 500), true);
    EXPECT_EQ(dirty,
              (QList<QRectF>{Scene::discRect({500, 500}), Scene::discRect({500, 500}), Scene::discRect({510, 500})}));
    dirty.clear();
    // The same place again paints nothing; a new colour repaints the disc only.
    scene.updateSpotlight(QPointF(510, 500), true);
    EXPECT_TRUE(dirty.isEmpty());
    scene.setHighlight(Qt::blue);
    EXPECT_EQ(dirty, (QList<QRectF>{Scene::discRect({510, 500})}));
    // Rings keep the colour they were made with.
    scene.ripple(QPointF(10, 10));
    scene.setHighlight(Qt::red);
    EXPECT_EQ(scene.rings()[0].color, QColor(Qt::blue));
}

TEST(RecordingEffects, KeyPressesBecomeTheseLabels)
{
    // A US layout's keys: base level and with Shift.
    const RecordingKeyDisplayTap::Characters us = [](quint32 keyCode, int level) -> std::optional<QString> {
        switch (keyCode) {
        case 0: return level ? QStringLiteral("A") : QStringLiteral("a");
        case 40: return level ? QStringLiteral("K") : QStringLiteral("k");
        case 18: return level ? QStringLiteral("!") : QStringLiteral("1");
        default: return std::nullopt;
        }
    };
    using Label = RecordingKeyDisplayTap::Label;
    const auto down = [](quint32 key, quint64 flags) {
        return Platform::KeyboardEvent{Platform::KeyboardEvent::Type::keyDown, key, flags, 1.0, false};
    };
    struct Case {
        const char* what;
        quint32 key;
        quint64 flags;
        std::optional<Label> label;
    };
    const QList<Case> cases{
        {"a", 0, 0, Label{QStringLiteral("A"), true}},
        {"Shift+1", 18, Flag::shift, Label{QStringLiteral("!"), true}},
        {"Super+Shift+K", 40, Flag::command | Flag::shift, Label{QStringLiteral("Shift+Super+K"), false}},
        {"Ctrl+Alt+BackSpace", 51, Flag::control | Flag::option, Label{QStringLiteral("Ctrl+Alt+\u232B"), false}},
        {"Space", 49, 0, Label{QStringLiteral("\u2423"), true}},
        {"Shift+Space", 49, Flag::shift, Label{QStringLiteral("\u2423"), true}},
        {"Super+Space", 49, Flag::command, Label{QStringLiteral("Super+Space"), false}},
        {"F5", 96, 0, Label{QStringLiteral("F5"), false}},
        {"Alt+Left", 123, Flag::option, Label{QStringLiteral("Alt+\u2190"), false}},
        {"Caps Lock held with a", 0, Flag::capsLock, Label{QStringLiteral("A"), true}},
        {"a key that types nothing", 0x72, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingKeyDisplayTap::combo(down(c.key, c.flags), us), c.label) << c.what;

    // Modifiers alone: each new one shows the held set; releases show nothing.
    RecordingKeyDisplayTap tap(us);
    const auto flags = [](quint32 key, quint64 held) {
        return Platform::KeyboardEvent{Platform::KeyboardEvent::Type::flagsChanged, key, held, 1.0, false};
    };
    EXPECT_EQ(tap.take(flags(Platform::KeyCodes::command, Flag::command)), (Label{QStringLiteral("Super"), false}));
    EXPECT_EQ(tap.take(flags(Platform::KeyCodes::shift, Flag::command | Flag::shift)),
              (Label{QStringLiteral("Shift+Super"), false}));
    EXPECT_EQ(tap.take(flags(Platform::KeyCodes::shift, Flag::command)), std::nullopt);
    EXPECT_EQ(tap.take(flags(Platform::KeyCodes::command, 0)), std::nullopt);
    EXPECT_EQ(tap.take(down(0, 0)), (Label{QStringLiteral("A"), true}));
}

TEST(RecordingEffects, TheEffectColourIsStoredByName)
{
    Platform::UserDefaults defaults;
    using Color = RecordingEffectColor;
    EXPECT_EQ(Color::current(defaults), Color::Value::yellow);
    Color::setCurrent(Color::Value::blue, defaults);
    EXPECT_EQ(defaults.string(Color::prefKey()), QStringLiteral("blue"));
    EXPECT_EQ(Color::current(defaults), Color::Value::blue);
    for (const QVariant& odd : {QVariant(QStringLiteral("purple")), QVariant(3)}) {
        defaults.set(Color::prefKey(), odd);
        EXPECT_EQ(Color::current(defaults), Color::Value::yellow);
        EXPECT_EQ(defaults.object(Color::prefKey()), odd);
    }
    const QList<Color::Value> all = Color::allCases();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all.first(), Color::Value::yellow);
    for (Color::Value value : all)
        EXPECT_EQ(Color::fromRawValue(Color::rawValue(value)), value);
    EXPECT_EQ(Color::rgba(Color::Value::green), NebrikAnnotation::RGBAColor::greenColor());
}

TEST(RecordingEffects, TheArmedPreviewComesAndGoesWithTheArmingEffects)
{
    Fixture f;
    // The key display alone never arms a preview.
    f.store({Effect::keyDisplay});
    RecordingEffectsController::showArmedPreview(f.region, f.environment());
    EXPECT_EQ(RecordingEffectsController::armedPreview(), nullptr);

    f.store({Effect::spotlight});
    RecordingEffectsController::showArmedPreview(f.region, f.environment());
    RecordingEffectsController* preview = RecordingEffectsController::armedPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(f.sources.madeStage, Stage::arming);
    EXPECT_FALSE(preview->options().keyDisplay);
    RecordingEffectsController::updateArmedPreview(QRectF(0, 0, 50, 50));
    EXPECT_EQ(f.sources.surface->frame, QRectF(0, 0, 50, 50));
    RecordingEffectsController::suspendArmedPreview();
    EXPECT_FALSE(f.sources.surface->shown);
    RecordingEffectsController::resumeArmedPreview(f.region);
    EXPECT_TRUE(f.sources.surface->shown);
    EXPECT_EQ(f.sources.surface->frame, f.region);

    // Switched off in the settings: a refresh ends the preview.
    f.defaults.set(RecordingEffectsController::prefKey(Effect::spotlight), false);
    RecordingEffectsController::refreshArmedPreview(f.region, f.environment());
    EXPECT_EQ(RecordingEffectsController::armedPreview(), nullptr);
    EXPECT_EQ(f.scheduler.pendingCount(), 0);
}

TEST(RecordingEffects, TheKeyTapListensGloballyAndHandsLabelsOnLater)
{
    BuildTarget::setCurrentForTesting(BuildTarget::zelvarDirect);
    FakeGlobalKeySource source;
    {
        // No raw key events in this session: nothing listens.
        source.available = false;
        RecordingKeyDisplayTap tap;
        EXPECT_FALSE(tap.start());
        EXPECT_FALSE(tap.isListening());
    }
    source.available = true;
    QStringList labels;
    {
        RecordingKeyDisplayTap tap([](quint32 keyCode, int) -> std::optional<QString> {
            return keyCode == 0 ? std::optional<QString>(QStringLiteral("a")) : std::nullopt;
        });
        tap.onCombo = [&labels](const QString& label, bool) { labels.append(label); };
        ASSERT_TRUE(tap.start());
        source.send({Platform::KeyboardEvent::Type::keyDown, 0, 0, 1.0, false});
        EXPECT_TRUE(labels.isEmpty()) << "never inside the monitor";
        QCoreApplication::processEvents();
        EXPECT_EQ(labels, QStringList{"A"});
        // A label still queued when the tap stops is dropped.
        source.send({Platform::KeyboardEvent::Type::keyDown, 0, 0, 2.0, false});
        tap.stop();
        EXPECT_FALSE(source.running());
        QCoreApplication::processEvents();
        EXPECT_EQ(labels, QStringList{"A"});
        ASSERT_TRUE(tap.start());
        source.send({Platform::KeyboardEvent::Type::keyDown, 0, 0, 3.0, false});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(labels, QStringList{"A"}) << "nor once the tap is gone";
    BuildTarget::setCurrentForTesting(std::nullopt);
}

}  // namespace
