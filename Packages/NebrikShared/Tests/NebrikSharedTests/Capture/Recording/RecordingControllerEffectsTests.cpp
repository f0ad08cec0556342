// A recording's effects overlay as the recording controller drives it: set up
// with the bar, paused, moved and closed with the session, the bar's effects
// button opening the menu, and nothing but the reason without a compositor.
#include "RecordingControllerFakes.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace RecordingControllerFakes;

namespace {

class FakeEffects final : public RecordingEffectsPort {
public:
    explicit FakeEffects(Log& log) : m_log(log) {}
    bool available = true;
    bool shown = false;
    bool isAvailable() const override { return available; }
    void setUp(const QRectF& r) override
    {
        m_log.add(QStringLiteral("effects.setUp %1").arg(r.x()));
        shown = true;
        if (onOptionsChange)
            onOptionsChange(true);
    }
    void close() override
    {
        m_log.add(QStringLiteral("effects.close"));
        shown = false;
    }
    void setPaused(bool p) override { m_log.add(QStringLiteral("effects.paused %1").arg(p)); }
    void follow(const QRectF& r) override { m_log.add(QStringLiteral("effects.follow %1").arg(r.x())); }
    void presentMenu(std::optional<QRectF>) override { m_log.add(QStringLiteral("effects.menu")); }
    std::optional<uint32_t> overlayWindowID() const override
    {
        return shown ? std::optional<uint32_t>(0x600001) : std::nullopt;
    }
    void endArmedPreview() override { m_log.add(QStringLiteral("effects.endArmedPreview")); }
    LiveAnnotationBackdrop backdrop() const override { return LiveAnnotationBackdrop::none; }
    void cycleBackdrop() override {}
    void setBackdrop(LiveAnnotationBackdrop) override {}
    bool isEffectOn(int) const override { return false; }
    void toggleEffect(int) override {}

private:
    Log& m_log;
};

struct Fixture {
    Log log;
    Platform::ManualScheduler clock;
    std::shared_ptr<FakeChrome> chrome = std::make_shared<FakeChrome>(log);
    std::shared_ptr<FakeEffects> effects = std::make_shared<FakeEffects>(log);
    FakeEngine* engine = nullptr;
    std::unique_ptr<RecordingController> controller;

    Fixture()
    {
        RecordingControllerPorts ports;
        ports.scheduler = &clock;
        ports.hasPermission = [] { return true; };
        ports.targetFor = [](const QRectF& rect, std::optional<uint32_t>) -> std::optional<RecordingTarget> {
            return RecordingTarget{RecordingTarget::Display{1, 2, rect, rect}};
        };
        AppSettings settings;
        settings.recordingCountdown = 0;
        ports.loadSettings = [settings] { return settings; };
        ports.makeEngine = [this](const AppSettings&) {
            auto made = std::make_unique<FakeEngine>(log);
            engine = made.get();
            return made;
        };
        ports.chrome = chrome;
        ports.camera = std::make_shared<FakeCamera>(log);
        ports.effects = effects;
        ports.diagnostics = [](const QString&) {};
        controller = std::make_unique<RecordingController>(std::move(ports));
    }
    void record()
    {
        controller->startFromPicker(QRectF(100, 100, 600, 400), std::nullopt, RecordingFormat::mp4, false);
        engine->startDone(std::nullopt);
    }
};

TEST(RecordingControllerEffects, TheOverlayLivesWithTheSessionAndFollowsItsPausesAndMoves)
{
    Fixture f;
    f.record();
    EXPECT_TRUE(f.log.has(QStringLiteral("effects.endArmedPreview")));
    EXPECT_TRUE(f.log.has(QStringLiteral("effects.setUp 100")));
    ASSERT_NE(f.controller->hudModel(), nullptr);
    EXPECT_TRUE(f.controller->hudModel()->isEffectsOn());
    EXPECT_TRUE(f.controller->hudModel()->effectsAvailable());
    EXPECT_EQ(f.controller->hudModel()->effectsCaption(), L("record.bar.effects"));
    EXPECT_EQ(f.controller->effectsOverlayWindowID(), 0x600001u);

    f.chrome->actions.toggleEffects(QRectF(0, 0, 10, 10));
    EXPECT_TRUE(f.log.has(QStringLiteral("effects.menu")));
    f.controller->togglePause();
    f.controller->togglePause();
    EXPECT_TRUE(f.log.has(QStringLiteral("effects.paused 1")));
    EXPECT_TRUE(f.log.has(QStringLiteral("effects.paused 0")));
    f.chrome->actions.moveBegan();
    f.chrome->actions.move(QSizeF(50, 0));
    EXPECT_TRUE(f.log.has(QStringLiteral("effects.follow 150")));

    f.controller->stopAndDeliver();
    EXPECT_EQ(f.log.count(QStringLiteral("effects.close")), 1);
    EXPECT_FALSE(f.effects->onOptionsChange);
    EXPECT_FALSE(f.controller->effectsOverlayWindowID());
}

TEST(RecordingControllerEffects, WithoutACompositorTheButtonSaysWhyAndNothingIsShown)
{
    Fixture f;
    f.effects->available = false;
    f.record();
    EXPECT_FALSE(f.log.lines.filter(QStringLiteral("effects.setUp")).size());
    ASSERT_NE(f.controller->hudModel(), nullptr);
    EXPECT_FALSE(f.controller->hudModel()->effectsAvailable());
    EXPECT_EQ(f.controller->hudModel()->effectsCaption(), L("record.bar.effectsUnavailable"));
    EXPECT_NE(L("record.bar.effectsUnavailable"), L("record.bar.effects"));
    f.chrome->actions.toggleEffects(std::nullopt);
    f.controller->togglePause();
    f.controller->cancelRecording();
    for (const char* never : {"effects.menu", "effects.paused 1", "effects.close"})
        EXPECT_FALSE(f.log.has(QString::fromLatin1(never))) << never;
}

}  // namespace
