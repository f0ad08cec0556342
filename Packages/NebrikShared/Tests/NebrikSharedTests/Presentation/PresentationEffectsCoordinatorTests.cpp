// The presentation's effects over fake surfaces with the manual clock: drawn
// only on the surface under the pointer, following it across the boundary
// within one tick, rings and key labels where they belong, and the sources
// running only while their effects are on.
#include "PresentationControllerFakes.h"

#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Presentation/PresentationEffectsCoordinator.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace PresentationFakes;
namespace Prefs = PresentationPreferences;

namespace {

const BuildTarget direct{BuildProduct::stikto, BuildChannel::direct};
const BuildTarget appStore{BuildProduct::stikto, BuildChannel::appStore};

struct FakeSources final : RecordingEffectsSources {
    QPointF pointer() const override { return at; }
    bool startClicks(std::function<void(QPointF, quint32)> handler) override
    {
        click = std::move(handler);
        return true;
    }
    void stopClicks() override { click = nullptr; }
    bool startKeys(std::function<void(const QString&, bool)> handler) override
    {
        key = std::move(handler);
        return keysAllowed;
    }
    void stopKeys() override { key = nullptr; }
    std::unique_ptr<RecordingEffectsSurface> makeSurface(const QRectF&, RecordingEffectsStage) override
    {
        return nullptr;
    }
    QPointF at;
    bool keysAllowed = true;
    std::function<void(QPointF, quint32)> click;
    std::function<void(const QString&, bool)> key;
};

struct Effects {
    explicit Effects(const BuildTarget& target = direct)
        : a(1, {0, 0, 800, 600}, clock)
        , b(2, {800, 0, 800, 600}, clock)
        , coordinator(
              [this] {
                  return QList<PresentationSurfacePort*>{&a, &b};
              },
              sources, clock, defaults, target)
    {}
    void set(PresentationEffect effect, bool on) { Prefs::setEffect(effect, on, defaults); }

    Platform::ManualScheduler clock;
    Platform::UserDefaults defaults;
    std::shared_ptr<FakeSources> sources = std::make_shared<FakeSources>();
    FakeSurface a, b;
    PresentationEffectsCoordinator coordinator;
};

}  // namespace

TEST(PresentationEffects, TheDiscAndWashShowOnlyOnThePointersSurfaceAndCrossWithinATick)
{
    Effects e;
    e.set(PresentationEffect::cursor, true);
    e.set(PresentationEffect::spotlight, true);
    e.sources->at = {1000, 300};
    e.coordinator.refresh();
    ASSERT_TRUE(e.coordinator.isTicking());
    e.clock.advance(1.0 / 60);
    EXPECT_TRUE(e.b.scene.isSpotlightVisible());
    EXPECT_EQ(e.b.scene.spotlightCentre(), QPointF(200, 300));
    EXPECT_TRUE(e.b.washVisible);
    EXPECT_FALSE(e.a.scene.isSpotlightVisible());
    EXPECT_FALSE(e.a.washVisible);

    e.sources->at = {790, 300};
    e.clock.advance(1.0 / 60);
    EXPECT_TRUE(e.a.scene.isSpotlightVisible());
    EXPECT_FALSE(e.b.scene.isSpotlightVisible());
    EXPECT_FALSE(e.b.washVisible);

    // Outside every surface: hidden everywhere.
    e.sources->at = {-50, -50};
    e.clock.advance(1.0 / 60);
    EXPECT_FALSE(e.a.scene.isSpotlightVisible() || e.b.scene.isSpotlightVisible() || e.a.washVisible ||
                 e.b.washVisible);
}

TEST(PresentationEffects, TheSpotlightAloneTicksWithoutADiscAndBothOffStopTheTick)
{
    Effects e;
    e.set(PresentationEffect::spotlight, true);
    e.sources->at = {100, 100};
    e.coordinator.refresh();
    e.clock.advance(1.0 / 60);
    EXPECT_TRUE(e.a.washVisible);
    EXPECT_FALSE(e.a.scene.isSpotlightVisible());
    EXPECT_EQ(e.a.spotlightRadius, 150);

    e.set(PresentationEffect::spotlight, false);
    e.coordinator.refresh();
    EXPECT_FALSE(e.coordinator.isTicking());
    EXPECT_FALSE(e.a.washVisible);
    EXPECT_EQ(e.clock.pendingCount(), 0);
}

TEST(PresentationEffects, ClicksRingOnceOnTheSurfaceUnderThem)
{
    Effects e;
    e.coordinator.refresh();
    EXPECT_FALSE(e.sources->click) << "no clicks watched while the ripple is off";
    e.set(PresentationEffect::ripple, true);
    e.coordinator.refresh();
    ASSERT_TRUE(e.sources->click);
    e.sources->click({900, 100}, 77);
    e.sources->click({900, 100}, 77);
    EXPECT_EQ(e.b.scene.rings().size(), 1);
    EXPECT_EQ(e.b.scene.rings().first().centre, QPointF(100, 100));
    EXPECT_TRUE(e.a.scene.rings().isEmpty());
    e.sources->click({-10, 100}, 78);
    EXPECT_EQ(e.a.scene.rings().size() + e.b.scene.rings().size(), 1);
}

TEST(PresentationEffects, AKeyLabelWithThePointerOutsideGoesToTheFirstSurface)
{
    Effects e;
    e.set(PresentationEffect::keyDisplay, true);
    e.coordinator.refresh();
    ASSERT_TRUE(e.sources->key);
    e.sources->at = {900, 100};
    e.sources->key(QStringLiteral("A"), true);
    EXPECT_EQ(e.b.scene.pillText(), QStringLiteral("A"));
    e.sources->at = {-100, -100};
    e.sources->key(QStringLiteral("Ctrl+S"), false);
    EXPECT_EQ(e.a.scene.pillText(), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(e.b.scene.pillState(), RecordingEffectsScene::PillState::hidden);
}

TEST(PresentationEffects, StopThenRefreshRestoresTheStoredSwitches)
{
    Effects e;
    e.set(PresentationEffect::cursor, true);
    e.set(PresentationEffect::ripple, true);
    e.coordinator.refresh();
    e.coordinator.stop();
    EXPECT_TRUE(e.coordinator.options().isEmpty());
    EXPECT_FALSE(e.coordinator.isTicking());
    EXPECT_FALSE(e.sources->click);
    e.coordinator.refresh();
    EXPECT_TRUE(e.coordinator.options().value(PresentationEffect::cursor));
    EXPECT_TRUE(e.coordinator.isTicking());
    EXPECT_TRUE(e.sources->click);
}

TEST(PresentationEffects, AppStoreBuildsOfferNoKeyDisplay)
{
    Effects e(appStore);
    e.set(PresentationEffect::keyDisplay, true);
    e.coordinator.refresh();
    EXPECT_FALSE(e.coordinator.options().contains(PresentationEffect::keyDisplay));
    EXPECT_FALSE(e.sources->key);
    const auto entries =
        PresentationEffectsCoordinator::menuEntries([](PresentationEffect) { return false; }, appStore);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.last().key, QStringLiteral("3"));
}

TEST(PresentationEffects, ASurfaceAdoptedWhileTheSpotlightIsOffKeepsItsWashHidden)
{
    Effects e;
    e.coordinator.refresh();
    Platform::ManualScheduler clock;
    FakeSurface late(3, {0, 600, 800, 600}, clock);
    late.spotlightOn = true;
    e.coordinator.adopt(late);
    EXPECT_FALSE(late.spotlightOn);
    EXPECT_FALSE(late.washVisible);
}
