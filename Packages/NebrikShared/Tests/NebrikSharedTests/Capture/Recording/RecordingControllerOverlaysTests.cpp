// The recording controller's overlays on fakes and a manual clock: which
// windows are kept in the picture and in which order, what a refusal takes
// down, presentation mode suspending the drawing, the effect rows, the draw
// key per build, and a recorded window followed until it goes.
#include "RecordingControllerFakes.h"

#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Input/KeyCodes.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace RecordingControllerFakes;

namespace {

const QRectF kScreen(0, 0, 1920, 1080);
const QRectF kRegion(100, 100, 600, 400);

class OverlayEngine final : public RecordingEnginePort, public CompletionHolder {
public:
    explicit OverlayEngine(Log& log) : m_log(log) { m_log.holders.append(this); }
    ~OverlayEngine() override { m_log.holders.removeOne(this); }
    void dropCompletions() override
    {
        // Moved out first: the last to go may take this engine with it.
        const auto include = std::move(includeDone);
        const auto stop = std::move(stopDone);
        includeDone = nullptr;
        stopDone = nullptr;
    }
    QList<QList<uint32_t>> included;
    std::function<void(const QString&)> includeDone;
    std::function<void(std::optional<CaptureEngine::Result>, QString)> stopDone;
    void start(const RecordingTarget&, std::function<void(std::optional<QString>)> done) override { done({}); }
    void stop(std::function<void(std::optional<CaptureEngine::Result>, QString)> done) override
    {
        m_log.add(QStringLiteral("engine.stop"));
        stopDone = std::move(done);
    }
    void cancel(std::function<void()> done) override { done(); }
    void pause() override {}
    void resume() override {}
    void updateSourceRect(const QRectF& r) override
    {
        m_log.add(QStringLiteral("engine.source %1,%2").arg(r.x()).arg(r.y()));
    }
    void includeOwnWindows(const QList<uint32_t>& windows, std::function<void(const QString&)> done) override
    {
        included.append(windows);
        includeDone = std::move(done);
    }
    QString moviePath() const override { return QStringLiteral("/tmp/movie.mov"); }

private:
    Log& m_log;
};

class OverlayCamera final : public RecordingCameraPort {
public:
    explicit OverlayCamera(Log& log) : m_log(log) {}
    bool on = true;
    void setUp(const QRectF&, const AppSettings&) override {}
    void hide() override
    {
        m_log.add(QStringLiteral("camera.hide"));
        on = false;
    }
    void setPaused(bool) override {}
    bool isAvailable() const override { return true; }
    bool isOn() const override { return on; }
    void setEnabled(bool e) override
    {
        m_log.add(QStringLiteral("camera.enabled %1").arg(e));
        on = e;
        if (onEnabledChange)
            onEnabledChange(e);
    }
    void presentMenu(std::optional<QRectF>) override {}
    void endArmedPreview() override {}
    std::optional<uint32_t> overlayWindowID() const override { return on ? std::optional(33u) : std::nullopt; }
    void follow(const QRectF& r) override { m_log.add(QStringLiteral("camera.follow %1,%2").arg(r.x()).arg(r.y())); }
    void bringToFront() override { m_log.add(QStringLiteral("camera.front")); }

private:
    Log& m_log;
};

class FakeDrawing final : public RecordingDrawingLayerPort {
public:
    explicit FakeDrawing(Log& log) : m_log(log) {}
    std::optional<quint64> drawModifier;
    bool drawing = false, suspended = false, prepared = false;
    std::optional<LiveAnnotationBackdrop> shownBackdrop;
    void setDrawModifier(std::optional<quint64> flags) override { drawModifier = flags; }
    void prepare(const QRectF&) override
    {
        prepared = true;
        m_log.add(QStringLiteral("drawing.prepare"));
    }
    bool isDrawing() const override { return drawing; }
    bool isSuspended() const override { return suspended; }
    void setSuspended(bool s) override
    {
        if (s == suspended)
            return;
        suspended = s;
        if (s)
            drawing = false;
        onModeChange();
    }
    void toggleLocked() override
    {
        if (suspended)
            return;
        drawing = !drawing;
        onModeChange();
    }
    void showBackdrop(LiveAnnotationBackdrop b) override { shownBackdrop = b; }
    std::optional<uint32_t> overlayWindowID() const override { return 11u; }
    void follow(const QRectF& r) override { m_log.add(QStringLiteral("drawing.follow %1,%2").arg(r.x()).arg(r.y())); }
    void close() override { m_log.add(QStringLiteral("drawing.close")); }

private:
    Log& m_log;
};

// The effects overlay over the fixture's switches and backdrop.
struct OverlayEffectsState {
    bool compositor = true;
    QHash<int, bool> effects;
    LiveAnnotationBackdrop backdrop = LiveAnnotationBackdrop::none;
};

class OverlayEffects final : public RecordingEffectsPort {
public:
    OverlayEffects(Log& log, OverlayEffectsState& state) : m_log(log), m_state(state) {}
    bool isAvailable() const override { return m_state.compositor; }
    void setUp(const QRectF&) override { m_shown = true; }
    void close() override { m_shown = false; }
    void setPaused(bool) override {}
    void follow(const QRectF& r) override { m_log.add(QStringLiteral("effects.follow %1,%2").arg(r.x()).arg(r.y())); }
    void presentMenu(std::optional<QRectF>) override {}
    std::optional<uint32_t> overlayWindowID() const override { return m_shown ? std::optional(22u) : std::nullopt; }
    void endArmedPreview() override {}
    LiveAnnotationBackdrop backdrop() const override { return m_state.backdrop; }
    // The effects overlay's own cycle steps through dim as well.
    void cycleBackdrop() override { m_state.backdrop = LiveAnnotationBackdrop((int(m_state.backdrop) + 1) % 4); }
    void setBackdrop(LiveAnnotationBackdrop b) override { m_state.backdrop = b; }
    bool isEffectOn(int tag) const override { return m_state.effects.value(tag); }
    void toggleEffect(int tag) override { m_state.effects[tag] = !m_state.effects.value(tag); }

private:
    Log& m_log;
    OverlayEffectsState& m_state;
    bool m_shown = false;
};

struct Fixture : OverlayEffectsState {
    Log log;
    Platform::ManualScheduler clock;
    std::shared_ptr<FakeChrome> chrome = std::make_shared<FakeChrome>(log);
    std::shared_ptr<OverlayCamera> camera = std::make_shared<OverlayCamera>(log);
    OverlayEngine* engine = nullptr;
    FakeDrawing* drawing = nullptr;
    PresentationController presentation;
    AppSettings settings;
    BuildTarget build = BuildTarget::zelvarDirect;
    // Where the recorded window is; none once it is closed.
    std::optional<QRectF> window;
    std::unique_ptr<RecordingController> controller;

    Fixture()
    {
        settings.recordingCountdown = 0;
        RecordingControllerPorts ports;
        ports.scheduler = &clock;
        ports.hasPermission = [] { return true; };
        ports.targetFor = [](const QRectF& rect, std::optional<uint32_t> id) -> std::optional<RecordingTarget> {
            const QRectF source = RecordingGeometry::sourceRect(rect, kScreen);
            if (id)
                return RecordingTarget{RecordingTarget::Window{*id, 1, 1, source, rect}};
            return RecordingTarget{RecordingTarget::Display{1, 1, source, rect}};
        };
        ports.loadSettings = [this] { return settings; };
        ports.makeEngine = [this](const AppSettings&) {
            auto made = std::make_unique<OverlayEngine>(log);
            engine = made.get();
            return made;
        };
        ports.chrome = chrome;
        ports.camera = camera;
        ports.deliver = [this](const RecordingDeliveryRequest&, auto, auto) { log.add(QStringLiteral("deliver")); };
        ports.beep = [] {};
        ports.toast = [](const QString&) {};
        ports.diagnostics = [](const QString&) {};
        ports.makeDrawingLayer = [this] {
            auto made = std::make_unique<FakeDrawing>(log);
            drawing = made.get();
            return made;
        };
        ports.effects = std::make_shared<OverlayEffects>(log, *this);
        ports.compositorRunning = [this] { return compositor; };
        ports.windowScreenRect = [this](uint32_t) { return window; };
        ports.screenFrame = [](uint32_t id) { return id == 1 ? std::optional(kScreen) : std::nullopt; };
        ports.presentation = &presentation;
        ports.buildTarget = [this] { return build; };
        controller = std::make_unique<RecordingController>(std::move(ports));
    }

    void record(std::optional<uint32_t> windowID = std::nullopt)
    {
        controller->startFromPicker(kRegion, windowID, RecordingFormat::mp4, false);
    }
};

}  // namespace

TEST(RecordingControllerOverlaysTest, DrawingEffectsBubbleThenPresentationAreKeptInThePicture)
{
    Fixture f;
    f.presentation.setState(false, {44, 45});
    f.record();
    ASSERT_NE(f.engine, nullptr);
    ASSERT_NE(f.drawing, nullptr);
    EXPECT_TRUE(f.drawing->prepared);
    EXPECT_GT(f.log.lines.indexOf("camera.front"), f.log.lines.indexOf("drawing.prepare"))
        << "the bubble is raised over the layer made after it";
    ASSERT_EQ(f.engine->included.size(), 1);
    EXPECT_EQ(f.engine->included.first(), (QList<uint32_t>{11, 22, 33, 44, 45}));

    // The bar's draw button switches drawing on; the bar shows it.
    f.chrome->actions.toggleAnnotate();
    EXPECT_TRUE(f.drawing->drawing);
    EXPECT_TRUE(f.controller->hudModel()->isAnnotating());

    // The grip drags the region: the layers go along.
    f.chrome->actions.moveBegan();
    f.chrome->actions.move(QSizeF(50, 0));
    for (const char* line : {"drawing.follow 150,100", "effects.follow 150,100", "camera.follow 150,100",
                             "brackets.move 150", "bar.move 150"})
        EXPECT_TRUE(f.log.has(line)) << line;
}

TEST(RecordingControllerOverlaysTest, PresentationModeSuspendsDrawingAndReadmits)
{
    Fixture f;
    f.presentation.setState(true, {});
    f.record();
    EXPECT_TRUE(f.drawing->suspended) << "a presentation running at the start";
    EXPECT_FALSE(f.controller->hudModel()->isAnnotateAvailable());
    f.presentation.setState(false, {});
    EXPECT_FALSE(f.drawing->suspended);
    EXPECT_TRUE(f.controller->hudModel()->isAnnotateAvailable());
    f.chrome->actions.toggleAnnotate();
    ASSERT_TRUE(f.controller->hudModel()->isAnnotating());

    const int before = int(f.engine->included.size());
    f.presentation.setState(true, {70, 71});
    EXPECT_TRUE(f.drawing->suspended);
    EXPECT_FALSE(f.controller->hudModel()->isAnnotating()) << "drawing switched off";
    EXPECT_FALSE(f.controller->hudModel()->isAnnotateAvailable());
    EXPECT_EQ(f.controller->hudModel()->annotateCaption(), L("record.bar.annotatePresenting"));
    ASSERT_EQ(f.engine->included.size(), before + 1);
    EXPECT_EQ(f.engine->included.last(), (QList<uint32_t>{11, 22, 33, 70, 71}));
    f.engine->includeDone(QStringLiteral("no windows"));
    EXPECT_FALSE(f.log.has("drawing.close")) << "a refusal after a presentation change takes nothing down";

    f.controller->stopAndDeliver();
    EXPECT_TRUE(f.log.has("drawing.close"));
    const int asked = int(f.engine->included.size());
    f.presentation.setState(false, {});
    EXPECT_EQ(f.engine->included.size(), asked) << "stopped: nothing listens any more";
}

TEST(RecordingControllerOverlaysTest, ARefusalTakesDownWhatDependsOnItsOrigin)
{
    Fixture f;
    f.record();
    f.engine->includeDone(QStringLiteral("no windows"));
    EXPECT_TRUE(f.log.has("drawing.close"));
    EXPECT_TRUE(f.log.has("camera.hide"));
    EXPECT_EQ(f.controller->drawingLayer(), nullptr);
    EXPECT_FALSE(f.controller->hudModel()->isCameraOn());
    f.chrome->actions.toggleAnnotate();

    Fixture g;
    g.record();
    g.engine->includeDone(QString());
    g.camera->setEnabled(true);
    ASSERT_EQ(g.engine->included.size(), 2) << "a camera change asks again";
    g.engine->includeDone(QStringLiteral("no windows"));
    EXPECT_TRUE(g.log.has("camera.enabled 0")) << "the camera is switched off";
    EXPECT_FALSE(g.log.has("drawing.close"));
}

TEST(RecordingControllerOverlaysTest, EffectRowsAndTheDrawKeyFollowTheBuild)
{
    struct Case {
        BuildTarget build;
        QList<int> ids;
        std::optional<quint64> drawModifier;
    };
    // The default draw key is Super (the platform's command flag).
    const Case cases[] = {{BuildTarget::zelvarDirect, {0, 1, 2, 3}, Platform::ModifierFlag::command},
                          {BuildTarget::zelvarAppStore, {0, 1, 3}, std::nullopt}};
    for (const Case& c : cases) {
        Fixture f;
        f.build = c.build;
        f.effects[1] = true;
        f.record();
        EXPECT_EQ(f.drawing->drawModifier, c.drawModifier) << c.build.name().toStdString();
        const QList<LiveContextMenuEffectRow> rows = f.drawing->effectRowsProvider();
        ASSERT_EQ(rows.size(), c.ids.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].id, c.ids[i]);
            EXPECT_EQ(rows[i].keyEquivalent, (LiveContextMenuKey{QString::number(i + 1), Qt::NoModifier}));
            EXPECT_EQ(rows[i].isOn, rows[i].id == 1);
        }
        f.drawing->onToggleEffect(3);
        f.drawing->onToggleEffect(2);
        EXPECT_TRUE(f.effects.value(3));
        EXPECT_EQ(f.effects.value(2), c.ids.contains(2)) << "only offered effects toggle";
    }
}

TEST(RecordingControllerOverlaysTest, TheBackdropButtonCyclesThroughTheEffectsOverlay)
{
    Fixture f;
    f.record();
    QList<LiveAnnotationBackdrop> shown;
    for (int i = 0; i < 4; ++i) {
        f.drawing->onCycleBackdrop();
        shown.append(*f.drawing->shownBackdrop);
    }
    EXPECT_EQ(shown, (QList<LiveAnnotationBackdrop>{LiveAnnotationBackdrop::dim, LiveAnnotationBackdrop::whiteboard,
                                                    LiveAnnotationBackdrop::blackboard, LiveAnnotationBackdrop::none}));
    f.drawing->onSetBackdrop(LiveAnnotationBackdrop::blackboard);
    EXPECT_EQ(f.backdrop, LiveAnnotationBackdrop::blackboard);
    EXPECT_EQ(f.drawing->shownBackdrop, LiveAnnotationBackdrop::blackboard);
}

TEST(RecordingControllerOverlaysTest, WithoutACompositorThereIsNoDrawingAndTheButtonSaysWhy)
{
    Fixture f;
    f.compositor = false;
    f.record();
    EXPECT_EQ(f.drawing, nullptr);
    EXPECT_FALSE(f.controller->hudModel()->isAnnotateAvailable());
    EXPECT_EQ(f.controller->hudModel()->annotateCaption(), L("record.bar.annotateNoCompositor"));
    ASSERT_EQ(f.engine->included.size(), 1) << "the bubble is still kept";
    EXPECT_EQ(f.engine->included.first(), (QList<uint32_t>{33})) << "no effects overlay either";
}

TEST(RecordingControllerOverlaysTest, ARecordedWindowIsFollowedUntilTheSecondMiss)
{
    Fixture f;
    f.window = QRectF(90, 95, 620, 430);
    f.record(7);
    f.clock.advance(0.25);
    EXPECT_FALSE(f.log.has("drawing.follow 100,100")) << "unmoved: nothing is repointed";
    f.window->translate(150, -30);
    f.clock.advance(0.25);
    for (const char* line : {"brackets.move 250", "bar.move 250", "drawing.follow 250,70", "effects.follow 250,70",
                             "camera.follow 250,70"})
        EXPECT_TRUE(f.log.has(line)) << line;
    // Display-local, y down: 1080 - (70 + 400) = 610.
    EXPECT_TRUE(f.log.has("engine.source 250,610"));
    EXPECT_EQ(f.controller->sessionTarget()->screenRect(), QRectF(250, 70, 600, 400));
    // Dragged partly off the screen: the rectangle stays inside it.
    f.window->translate(2000, 0);
    f.clock.advance(0.25);
    EXPECT_EQ(f.controller->sessionTarget()->screenRect(), QRectF(1320, 70, 600, 400));

    f.window.reset();
    f.clock.advance(0.25);
    EXPECT_FALSE(f.log.has("engine.stop")) << "one miss";
    f.clock.advance(0.25);
    EXPECT_TRUE(f.log.has("engine.stop")) << "the second miss in a row stops";
    const int lines = int(f.log.lines.size());
    f.clock.advance(1);
    EXPECT_EQ(f.log.lines.size(), lines) << "no follow after the stop";
}
