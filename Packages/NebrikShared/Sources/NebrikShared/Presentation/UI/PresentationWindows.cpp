#include "NebrikShared/Presentation/UI/PresentationWindows.h"

#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Capture/Annotation/Live/UI/KeyableOverlayPanel.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveAnnotationCanvasView.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveBackdropView.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveContextMenuPresenter.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsScene.h"
#include "NebrikShared/Capture/Recording/UI/RecordingEffectsOverlay.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationEffectsCoordinator.h"
#include "NebrikShared/Presentation/PresentationToolbarPorts.h"
#include "NebrikShared/Presentation/UI/PresentationFrameIndicator.h"
#include "NebrikShared/Presentation/UI/PresentationMagnifier.h"
#include "NebrikShared/Presentation/UI/PresentationToolbar.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/X11/X11Compositor.h"
#include "Platform/X11/X11RectGrabber.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace NebrikShared {

namespace {

QRect qtRect(const QRectF& global)
{
    return Platform::ScreenGeometry::toQt(global).toAlignedRect();
}

class SurfaceWindow final : public PresentationSurfacePort {
public:
    SurfaceWindow(const RecordingScreen& screen, Platform::Scheduler& clock, Platform::Pasteboard& pasteboard,
                  NebrikAnnotation::PixelBufferPool& pixelBuffers, Platform::WindowStack& stack,
                  LiveContextMenuHost* host)
        : m_displayID(*screen.displayID), m_frame(screen.info.frame), m_scene(clock)
    {
        m_panel = new KeyableOverlayPanel(Platform::WindowLevel::presentation, stack);
        m_panel->setWindowTitle(QStringLiteral("presentation surface"));
        m_panel->setObjectName(QStringLiteral("presentation surface"));
        m_panel->setGeometry(qtRect(m_frame));
        // Bottom to top: backdrop, spotlight, effects, ink.
        m_backdrop = new LiveBackdropView(m_panel);
        m_spotlight = new LiveSpotlightView(m_panel);
        m_effectsView = new RecordingEffectsView(m_scene, m_panel);
        m_scene.setSize(m_frame.size());
        m_scene.onDirty = [view = QPointer<QWidget>(m_effectsView)](const QRectF& rect) {
            if (view)
                view->update(rect.toAlignedRect().adjusted(-1, -1, 1, 1));
        };
        m_canvas = new LiveAnnotationCanvasView(m_panel, clock, pasteboard, pixelBuffers);
        m_canvas->setContextMenuHost(host);
        m_canvas->setOnTextEditingChange([this] {
            if (m_canvas->logic().isEditingText() && m_panel) {
                m_panel->setAllowsKey(true);
                m_panel->becomeKey(0);
                m_canvas->setFocus(Qt::OtherFocusReason);
            }
            if (onTextEditingChange)
                onTextEditingChange();
        });
        m_canvas->logic().setOnDocumentChange([this] {
            if (onDocumentChange)
                onDocumentChange();
        });
        // A press while drawing gives the surface the keyboard, for the keys that follow.
        m_panel->becomeKeyOnPress(*m_canvas, [this] { return m_canvas->logic().drawingEnabled; });
        m_panel->floating().show();
        const WId id = m_panel->winId();
        if (id <= 0xFFFFFFFFu)
            m_windowID = uint32_t(id);
    }
    ~SurfaceWindow() override
    {
        m_scene.onDirty = nullptr;
        if (m_panel)
            m_panel->deleteLater();
    }

    uint32_t displayID() const override { return m_displayID; }
    QRectF frame() const override { return m_frame; }
    void setFrame(const QRectF& frame) override
    {
        m_frame = frame;
        if (m_panel) {
            m_panel->setGeometry(qtRect(frame));
            m_panel->repaint();
        }
        m_canvas->logic().resizeCanvas(frame.size());
        m_scene.setSize(frame.size());
    }
    LiveCanvasLogic& canvas() override { return m_canvas->logic(); }
    std::optional<uint32_t> windowID() const override { return m_windowID; }
    void setTakesPointer(bool takes) override
    {
        if (m_panel)
            m_panel->setTakesPointer(takes);
    }
    void setAllowsKey(bool allows) override
    {
        if (m_panel)
            m_panel->setAllowsKey(allows);
    }
    bool isKey() const override { return m_panel && m_panel->isKey(); }
    void becomeKey() override
    {
        if (m_panel && m_panel->becomeKey(0))
            m_canvas->setFocus(Qt::OtherFocusReason);
    }
    void resignKeyWithoutHiding() override
    {
        if (m_panel)
            m_panel->resignKeyWithoutHiding();
    }
    void setCrosshair(bool crosshair) override { m_canvas->setCursor(crosshair ? Qt::CrossCursor : Qt::ArrowCursor); }
    void setIgnoredModifiers(Qt::KeyboardModifiers modifiers) override { m_canvas->setIgnoredModifiers(modifiers); }
    void applyBackdrop(LiveAnnotationBackdrop backdrop) override { m_backdrop->apply(backdrop); }
    bool copySelection(bool cut) override
    {
        LiveCanvasLogic& logic = m_canvas->logic();
        const qint64 count = m_canvas->clipboardChangeCount();
        return cut ? logic.cutSelection(count) : logic.copySelection(count);
    }
    bool pasteClipboard() override { return m_canvas->pasteClipboard(); }
    RecordingEffectsScene& effectsScene() override { return m_scene; }
    void setSpotlight(bool on, double radius) override
    {
        m_spotlight->setRadius(radius);
        m_spotlight->setOn(on);
    }
    void updateSpotlight(QPointF at, bool visible) override
    {
        const bool shows = visible && m_spotlight->isOn();
        const QRect lit = circleRect(at, m_spotlight->radius());
        // The old and the new circle as one rectangle where they lie close:
        // a repaint clipped to a single rectangle fills and blends only that,
        // where two overlapping ones make every layer rasterise the whole
        // screen through a banded clip.
        if (shows && m_lit && m_spotlight->isWashVisible() && m_panel) {
            const QRect both = *m_lit | lit;
            if (area(both) <= 2 * (area(*m_lit) + area(lit)))
                m_panel->update(both);
        }
        m_spotlight->update(at, shows);
        m_lit = shows ? std::optional<QRect>(lit) : std::nullopt;
    }
    QPointF fromGlobal(QPointF global) const override { return global - qtRect(m_frame).topLeft(); }
    bool containsGlobal(QPointF global) const override { return QRectF(qtRect(m_frame)).contains(global); }
    void tearDown() override
    {
        m_scene.reset();
        m_canvas->logic().cancelTextEditing();
        m_canvas->logic().drawingEnabled = false;
        m_canvas->setContextMenuHost(nullptr);
        if (!m_panel)
            return;
        m_panel->resignKeyWithoutHiding();
        m_panel->floating().hide();
    }

private:
    uint32_t m_displayID;
    QRectF m_frame;
    QPointer<KeyableOverlayPanel> m_panel;
    LiveBackdropView* m_backdrop = nullptr;
    LiveSpotlightView* m_spotlight = nullptr;
    RecordingEffectsScene m_scene;
    RecordingEffectsView* m_effectsView = nullptr;
    LiveAnnotationCanvasView* m_canvas = nullptr;
    std::optional<uint32_t> m_windowID;
    // The lit circle's bounds as last painted.
    std::optional<QRect> m_lit;

    static QRect circleRect(QPointF centre, double radius)
    {
        return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius)
            .toAlignedRect()
            .adjusted(-2, -2, 2, 2);
    }
    static qint64 area(const QRect& rect) { return qint64(rect.width()) * rect.height(); }
};

class FrameWindow final : public PresentationFramePort {
public:
    FrameWindow(const QRectF& frame, Platform::WindowStack& stack)
        : m_indicator(new PresentationFrameIndicator(frame, stack))
    {}
    ~FrameWindow() override { close(); }
    void setFrame(const QRectF& frame) override
    {
        if (m_indicator)
            m_indicator->setGeometry(qtRect(frame));
    }
    void setVisible(bool visible) override
    {
        if (m_indicator)
            m_indicator->setFrameVisible(visible);
    }
    bool isVisible() const override { return m_indicator && m_indicator->isShown(); }
    void close() override
    {
        if (!m_indicator)
            return;
        m_indicator->floating().hide();
        m_indicator->deleteLater();
        m_indicator = nullptr;
    }

private:
    QPointer<PresentationFrameIndicator> m_indicator;
};

uint32_t displayIDOf(Platform::ScreenList& screens, const Platform::ScreenInfo& info)
{
    for (const RecordingScreen& screen : RecordingTarget::currentScreens(screens))
        if (screen.info.name == info.name && screen.displayID)
            return *screen.displayID;
    return 0;
}

class ToolbarWindow final : public PresentationToolbarPort {
public:
    ToolbarWindow(Platform::ScreenList& screens, Platform::UserDefaults& defaults, Platform::WindowStack& stack)
        : m_tooltip(std::make_unique<AnnotationTooltip>(screens, stack))
        , m_toolbar(std::make_unique<PresentationToolbar>(screens, defaults, *m_tooltip, stack,
                                                          [&screens](const Platform::ScreenInfo& info) {
                                                              return displayIDOf(screens, info);
                                                          }))
    {
        m_toolbar->allowedScreens = [this] {
            return allowedScreens ? allowedScreens() : QList<Platform::ScreenInfo>();
        };
        m_toolbar->onRightClick = [this](QPointF point) {
            if (onRightClick)
                onRightClick(point);
        };
        m_toolbar->onDockChanged = [this](std::optional<PresentationToolbarDocking> dock) {
            if (onDockChanged)
                onDockChanged(dock);
        };
        m_toolbar->onMoved = [this](QPointF origin) {
            if (onMoved)
                onMoved(origin);
        };
    }
    void show(PresentationToolbarModel& model, PresentationToolbarPorts actions, const Platform::ScreenInfo& screen,
              std::optional<PresentationToolbarDocking> dock) override
    {
        m_toolbar->show(model, std::move(actions), screen, dock);
    }
    void close() override { m_toolbar->close(); }
    std::optional<Platform::ScreenInfo> hostScreen() const override { return m_toolbar->hostScreen(); }
    void move(const Platform::ScreenInfo& screen) override { m_toolbar->move(screen); }
    void keepOn(const Platform::ScreenInfo& screen) override
    {
        // The floating bar keeps itself inside the work area; a docked one follows its screen.
        if (m_toolbar->dock())
            m_toolbar->move(screen);
    }
    void resetPosition() override { m_toolbar->resetPosition(); }
    void raise() override
    {
        if (QWidget* panel = m_toolbar->panel())
            panel->raise();
    }

private:
    std::unique_ptr<AnnotationTooltip> m_tooltip;
    std::unique_ptr<PresentationToolbar> m_toolbar;
};

class MagnifierWindow final : public PresentationMagnifierPort {
public:
    MagnifierWindow(Platform::ScreenList& screens, Platform::Scheduler& clock, Platform::UserDefaults& defaults,
                    Platform::WindowStack& stack)
        : m_magnifier(screens, clock, defaults, stack)
    {}
    void start() override { m_magnifier.start(); }
    void stop() override { m_magnifier.stop(); }
    std::optional<uint32_t> windowID() const override
    {
        QWidget* panel = m_magnifier.panel();
        if (!panel)
            return std::nullopt;
        const WId id = panel->winId();
        return id <= 0xFFFFFFFFu ? std::optional(uint32_t(id)) : std::nullopt;
    }
    void setZoom(double zoom) override { m_magnifier.setZoom(zoom); }
    void refresh() override { m_magnifier.resetCache(); }

private:
    PresentationMagnifier m_magnifier;
};

Platform::SerialQueue& snapshotQueue()
{
    static Platform::SerialQueue queue(QStringLiteral("presentation snapshot"));
    return queue;
}

void onMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// The screen in root pixels, composed without our windows but those kept.
void captureScreen(const RecordingScreen& screen, const QList<uint32_t>& keep,
                   std::function<void(std::optional<QImage>)> done)
{
    const double scale = screen.info.backingScaleFactor;
    const QRectF qt = Platform::ScreenGeometry::toQt(screen.info.frame);
    const QRect pixels(QPoint(int(qt.x() * scale), int(qt.y() * scale)),
                       QSize(std::max(1, int(qt.width() * scale)), std::max(1, int(qt.height() * scale))));
    QList<PresentationSnapshot::OwnedWindow> ours;
    QHash<uint32_t, QRect> frames;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window->winId() > 0xFFFFFFFFu)
            continue;
        const auto id = uint32_t(window->winId());
        ours.append({id, int64_t(QCoreApplication::applicationPid())});
        const QRect g = window->geometry();
        frames.insert(id, QRect(g.topLeft() * scale, g.size() * scale));
    }
    std::vector<std::pair<uint32_t, QRect>> leftOut;
    for (uint32_t id : PresentationSnapshot::windowsToExclude(ours, QCoreApplication::applicationPid(), keep))
        leftOut.emplace_back(id, frames.value(id));
    snapshotQueue().async([pixels, leftOut, done = std::move(done)] {
        std::optional<QImage> picture;
        // Kept between snapshots on the queue's thread: connecting and making
        // the shared segment cost more than a grab.
        static std::unique_ptr<Platform::X11RectGrabber> grabber;
        static QSize grabberSize;
        if (!grabber || grabberSize != pixels.size()) {
            grabber = std::make_unique<Platform::X11RectGrabber>();
            grabberSize = pixels.size();
            QString error;
            if (!grabber->open(pixels.size(), &error))
                grabber.reset();
        }
        // A composed grab lays the windows over a plain grab of the rectangle,
        // the desktop behind them: a fresh one for each snapshot, so that no
        // window gone since lingers, and with the desktop's own background
        // where our windows lie on it.
        if (grabber && !grabber->takePlate(pixels, leftOut))
            grabber.reset();
        if (grabber) {
            QImage image(pixels.size(), QImage::Format_RGB32);
            // The server leaves the fourth byte as it likes: RGB32 says it is
            // no alpha, and the PNG is written from the other three.
            if (grabber->grab(pixels, false, image.bits(), leftOut))
                picture = std::move(image);
        }
        onMain([picture = std::move(picture), done] { done(picture); });
    });
}

void encodePng(const QImage& image, std::function<void(std::optional<QByteArray>)> done)
{
    snapshotQueue().async([image, done = std::move(done)] {
        std::optional<QByteArray> png = NebrikAnnotation::PngEncoder::encode(image);
        onMain([png = std::move(png), done] { done(png); });
    });
}

void popUpMenu(const QList<PresentationMenuItem>& items, QPointF topLeft)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("presentation menu"));
    for (const PresentationMenuItem& item : items) {
        QAction* action = menu.addAction(item.title);
        if (!item.key.isEmpty())
            action->setShortcut(
                QKeySequence(QKeyCombination(item.modifiers, Qt::Key(item.key.toUpper().at(0).unicode()))));
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(*item.checked);
        }
        QObject::connect(action, &QAction::triggered, [run = item.action] {
            if (run)
                run();
        });
    }
    menu.exec(Platform::ScreenGeometry::toQt(topLeft).toPoint());
}

void popUpLiveMenu(const LiveContextMenuContext& context, QPointF topLeft,
                   std::function<void(const LiveContextMenuAction&)> handler)
{
    LiveContextMenuPresenter presenter(std::move(handler));
    QMenu* menu = presenter.menu(LiveContextMenu::nodes(context), nullptr);
    menu->exec(Platform::ScreenGeometry::toQt(topLeft).toPoint());
    delete menu;
}

}  // namespace

PresentationServices makePresentationServices(PresentationController& controller, Platform::Scheduler& clock,
                                              Platform::UserDefaults& defaults, Platform::ScreenList& screens,
                                              Platform::Pasteboard& pasteboard,
                                              NebrikAnnotation::PixelBufferPool& pixelBuffers,
                                              Platform::WindowStack& stack)
{
    PresentationServices host;
    host.clock = &clock;
    host.defaults = &defaults;
    host.screens = [&screens] { return RecordingTarget::currentScreens(screens); };
    host.pointer = [&screens] { return screens.pointerLocation(); };
    host.compositorRunning = [] { return Platform::X11Compositor::isRunning(); };
    QPointer<PresentationController> weak(&controller);
    host.makeSurface = [weak, &clock, &pasteboard, &pixelBuffers,
                        &stack](const RecordingScreen& screen) -> std::unique_ptr<PresentationSurfacePort> {
        return std::make_unique<SurfaceWindow>(screen, clock, pasteboard, pixelBuffers, stack, weak.data());
    };
    host.makeFrame = [&stack](const RecordingScreen& screen) -> std::unique_ptr<PresentationFramePort> {
        return std::make_unique<FrameWindow>(screen.info.frame, stack);
    };
    host.makeToolbar = [&screens, &defaults, &stack]() -> std::unique_ptr<PresentationToolbarPort> {
        return std::make_unique<ToolbarWindow>(screens, defaults, stack);
    };
    host.makeMagnifier = [&screens, &clock, &defaults, &stack]() -> std::unique_ptr<PresentationMagnifierPort> {
        return std::make_unique<MagnifierWindow>(screens, clock, defaults, stack);
    };
    host.effects = std::make_shared<PresentationEffectsCoordinator>(
        [weak] { return weak ? weak->surfaces().ordered() : QList<PresentationSurfacePort*>(); },
        std::shared_ptr<RecordingEffectsSources>(RecordingEffectsSources::makeDesktop(clock, stack)), clock, defaults);
    host.toast = [&screens, &clock, &stack](const QString& text, double seconds) {
        ScreenshotToast::show(text, seconds, screens, clock, stack);
    };
    host.log = [](const QString& line) { qCWarning(lcShared).noquote() << line; };
    host.popUpMenu = popUpMenu;
    host.menuHeight = [](int items) { return items * 24.0 + 12; };
    host.popUpLiveMenu = popUpLiveMenu;
    host.captureScreen = captureScreen;
    host.encodePng = encodePng;
    host.storedDrawModifier = [&defaults] {
        return RecordingDrawingKeys::drawModifier(SettingsStore(defaults).load().presentationDrawModifier,
                                                  BuildTarget::current());
    };
    host.storedExitHotkey = [&defaults]() -> std::optional<QString> {
        const std::optional<GlobalHotkeyBinding> binding = SettingsStore(defaults).load().presentationHotkey;
        return binding ? std::optional(binding->displayName()) : std::nullopt;
    };
    host.currentFlags = [] { return RecordingDrawingKeys::flagsOf(QGuiApplication::queryKeyboardModifiers()); };
    host.menuTracking = [] { return LiveContextMenuPresenter::isMenuTracking; };
    host.focusWindow = []() -> std::optional<uint32_t> {
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus || focus->winId() > 0xFFFFFFFFu)
            return std::nullopt;
        return uint32_t(focus->winId());
    };
    // Screens that come, go or change reach a running presentation a turn later,
    // once Qt has settled them.
    const auto changed = [weak] {
        QMetaObject::invokeMethod(
            weak.data(),
            [weak] {
                if (weak)
                    weak->screensDidChange();
            },
            Qt::QueuedConnection);
    };
    const auto watch = [&controller, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &controller, changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, &controller, [watch, changed](QScreen* screen) {
        watch(screen);
        changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, &controller, changed);
    return host;
}

}  // namespace NebrikShared
