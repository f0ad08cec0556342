#pragma once
// Fake screens, overlays, frames, toolbar, lens and effects for the
// presentation controller's tests, with the manual clock and a memory store.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsScene.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationToolbarPorts.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QStringList>

namespace PresentationFakes {

using namespace NebrikShared;

struct FakeSurface final : PresentationSurfacePort {
    FakeSurface(uint32_t id, QRectF frame, Platform::Scheduler& clock)
        : id(id)
        , rect(frame)
        , logic(frame.size(), clock, NebrikAnnotation::PixelBufferPool::shared())
        , scene(clock, [](const QString& text) { return 10.0 * double(text.size()); })
    {
        scene.setSize(frame.size());
    }
    uint32_t displayID() const override { return id; }
    QRectF frame() const override { return rect; }
    void setFrame(const QRectF& frame) override
    {
        rect = frame;
        logic.resizeCanvas(frame.size());
        ++frameChanges;
    }
    LiveCanvasLogic& canvas() override { return logic; }
    std::optional<uint32_t> windowID() const override { return 0x1000 + id; }
    void setTakesPointer(bool takes) override { takesPointer = takes; }
    void setAllowsKey(bool allows) override { allowsKey = allows; }
    bool isKey() const override { return key; }
    void resignKeyWithoutHiding() override { key = false; }
    void becomeKey() override { key = allowsKey; }
    void setCrosshair(bool on) override { crosshair = on; }
    void setIgnoredModifiers(Qt::KeyboardModifiers m) override { ignored = m; }
    void applyBackdrop(LiveAnnotationBackdrop b) override { backdrop = b; }
    bool copySelection(bool) override { return logic.hasSelection(); }
    bool pasteClipboard() override { return false; }
    void tearDown() override { *tornDown = true; }
    RecordingEffectsScene& effectsScene() override { return scene; }
    void setSpotlight(bool on, double radius) override
    {
        spotlightOn = on;
        spotlightRadius = radius;
        if (!on)
            washVisible = false;
    }
    void updateSpotlight(QPointF at, bool visible) override
    {
        washAt = at;
        washVisible = visible && spotlightOn;
    }
    // The frame stands for Qt's global rectangle here.
    QPointF fromGlobal(QPointF global) const override { return global - rect.topLeft(); }
    bool containsGlobal(QPointF global) const override { return rect.contains(global); }

    // A pen stroke across the middle, committed.
    void drawStroke()
    {
        logic.drawingEnabled = true;
        const QPointF c(rect.width() / 2, rect.height() / 2);
        logic.press(c, 1, {});
        logic.drag(c + QPointF(40, 10), {});
        logic.drag(c + QPointF(80, 30), {});
        logic.release();
    }

    uint32_t id;
    QRectF rect;
    LiveCanvasLogic logic;
    RecordingEffectsScene scene;
    bool spotlightOn = false, washVisible = false;
    double spotlightRadius = 0;
    QPointF washAt;
    bool takesPointer = false, allowsKey = true, key = false, crosshair = false;
    Qt::KeyboardModifiers ignored;
    LiveAnnotationBackdrop backdrop = LiveAnnotationBackdrop::none;
    int frameChanges = 0;
    std::shared_ptr<bool> tornDown = std::make_shared<bool>(false);
};

struct FakeFrame final : PresentationFramePort {
    void setFrame(const QRectF& f) override { rect = f; }
    void setVisible(bool v) override { visible = v; }
    bool isVisible() const override { return visible; }
    void close() override { *closed = true; }
    QRectF rect;
    bool visible = false;
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

struct FakeToolbar final : PresentationToolbarPort {
    void show(PresentationToolbarModel&, PresentationToolbarPorts a, const Platform::ScreenInfo& s,
              std::optional<PresentationToolbarDocking>) override
    {
        actions = std::move(a);
        screen = s;
    }
    void close() override { *closed = true; }
    std::optional<Platform::ScreenInfo> hostScreen() const override { return screen; }
    void move(const Platform::ScreenInfo& s) override { screen = s; }
    void keepOn(const Platform::ScreenInfo&) override {}
    void resetPosition() override { ++resets; }
    void raise() override {}
    PresentationToolbarPorts actions;
    std::optional<Platform::ScreenInfo> screen;
    int resets = 0;
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

struct FakeMagnifier final : PresentationMagnifierPort {
    void start() override {}
    void stop() override {}
    std::optional<uint32_t> windowID() const override { return 0x9000; }
    void setZoom(double z) override { zoom = z; }
    void refresh() override {}
    double zoom = 0;
};

// Effects that show what the store says.
struct FakeEffects final : PresentationEffectsPort {
    explicit FakeEffects(Platform::UserDefaults& d) : defaults(d) {}
    void refresh() override
    {
        ++refreshes;
        on.clear();
        for (PresentationEffect e : PresentationEffects::offered())
            on[e] = PresentationPreferences::effect(e, defaults);
    }
    void stop() override { ++stops; }
    void adopt(PresentationSurfacePort&) override { ++adopted; }
    QHash<PresentationEffect, bool> options() const override { return on; }
    Platform::UserDefaults& defaults;
    QHash<PresentationEffect, bool> on;
    int refreshes = 0, stops = 0, adopted = 0;
};

inline RecordingScreen screen(std::optional<uint32_t> id, QRectF frame)
{
    return {{QStringLiteral("screen %1").arg(id.value_or(0)), frame, frame, 1.0}, id, std::nullopt};
}

// A controller on fake windows: screens and pointer can change under it.
struct Rig {
    Platform::ManualScheduler clock;
    Platform::UserDefaults defaults;
    QList<RecordingScreen> screens{screen(1, {0, 0, 1920, 1080})};
    QPointF pointer{100, 100};
    bool compositor = true;
    quint64 heldFlags = 0;
    bool menuOpen = false;
    std::map<uint32_t, FakeSurface*> surfaces;
    std::map<uint32_t, FakeFrame*> frames;
    FakeToolbar* toolbar = nullptr;
    int toolbarsMade = 0;
    std::shared_ptr<FakeEffects> effects = std::make_shared<FakeEffects>(defaults);
    QStringList toasts, logs;
    std::function<void(std::optional<QImage>)> pendingCapture;
    QList<uint32_t> captureKeep;
    std::optional<uint32_t> capturedDisplay;
    QList<QList<PresentationMenuItem>> menus;
    QList<QPointF> menuOrigins;
    // Each announcement: active, then the windows listed.
    QList<std::pair<bool, QList<uint32_t>>> announcements;
    PresentationController controller;

    Rig()
    {
        PresentationServices host;
        host.clock = &clock;
        host.defaults = &defaults;
        host.screens = [this] { return screens; };
        host.pointer = [this] { return pointer; };
        host.compositorRunning = [this] { return compositor; };
        host.makeSurface = [this](const RecordingScreen& s) {
            auto made = std::make_unique<FakeSurface>(*s.displayID, s.info.frame, clock);
            surfaces[*s.displayID] = made.get();
            return made;
        };
        host.makeFrame = [this](const RecordingScreen& s) {
            auto made = std::make_unique<FakeFrame>();
            made->rect = s.info.frame;
            frames[*s.displayID] = made.get();
            return made;
        };
        host.makeToolbar = [this] {
            auto made = std::make_unique<FakeToolbar>();
            toolbar = made.get();
            ++toolbarsMade;
            return made;
        };
        host.makeMagnifier = [] { return std::make_unique<FakeMagnifier>(); };
        host.effects = effects;
        host.toast = [this](const QString& text, double) { toasts.append(text); };
        host.log = [this](const QString& line) { logs.append(line); };
        host.popUpMenu = [this](const QList<PresentationMenuItem>& items, QPointF at) {
            menus.append(items);
            menuOrigins.append(at);
        };
        host.menuHeight = [](int items) { return items * 22.0 + 10; };
        host.captureScreen = [this](const RecordingScreen& s, const QList<uint32_t>& keep,
                                    std::function<void(std::optional<QImage>)> done) {
            capturedDisplay = s.displayID;
            captureKeep = keep;
            pendingCapture = std::move(done);
        };
        host.encodePng = [](const QImage& image, std::function<void(std::optional<QByteArray>)> done) {
            done(QByteArray("PNG ") + QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()));
        };
        host.currentFlags = [this] { return heldFlags; };
        host.menuTracking = [this] { return menuOpen; };
        host.installsMonitors = false;
        controller.setServices(std::move(host));
        QObject::connect(&controller, &PresentationController::didChange, [this] {
            announcements.append({controller.isActive(), controller.overlayWindowIDs()});
        });
    }
    ~Rig() { controller.stop(); }

    FakeSurface* surface(uint32_t id) const
    {
        const auto found = surfaces.find(id);
        return found == surfaces.end() || !controller.surfaces().surface(id) ? nullptr : found->second;
    }
};

}  // namespace PresentationFakes
