#include "NebrikShared/Capture/Recording/UI/RecordingEffectsOverlay.h"

#include "NebrikShared/Capture/Annotation/Live/UI/LiveBackdropView.h"
#include "NebrikShared/Capture/Recording/RecordingCameraMenu.h"
#include "NebrikShared/Capture/Recording/RecordingKeyDisplayTap.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Input/GlobalMouseMonitor.h"
#include "Platform/Windows/InputRegion.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace NebrikShared {

RecordingEffectsView::RecordingEffectsView(RecordingEffectsScene& scene, QWidget* parent)
    : QWidget(parent), m_scene(scene)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RecordingEffectsView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    m_scene.paint(painter);
}

RecordingEffectsWindow::RecordingEffectsWindow(const QRectF& region, RecordingEffectsStage stage,
                                               Platform::Scheduler& scheduler, Platform::WindowStack& stack)
    : m_scene(scheduler)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(windowName);
    m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture,
                                        stage == RecordingEffectsStage::arming ? Platform::WindowLevel::effectsPreview
                                                                               : Platform::WindowLevel::effects,
                                        stack);
    m_floating->setInputRegion(Platform::InputRegion::none());
    m_backdrop = new LiveBackdropView(this);
    m_spotlight = new LiveSpotlightView(this);
    m_effects = new RecordingEffectsView(m_scene, this);
    m_scene.onDirty = [this](const QRectF& rect) { m_effects->update(rect.toAlignedRect().adjusted(-1, -1, 1, 1)); };
    move(region);
}

RecordingEffectsWindow::~RecordingEffectsWindow()
{
    m_scene.onDirty = nullptr;
}

void RecordingEffectsWindow::move(const QRectF& region)
{
    setGeometry(Platform::ScreenGeometry::toQt(region).toRect());
}

void RecordingEffectsWindow::resizeEvent(QResizeEvent*)
{
    const QRect inside(QPoint(), QWidget::size());
    for (QWidget* child :
         {static_cast<QWidget*>(m_backdrop), static_cast<QWidget*>(m_spotlight), static_cast<QWidget*>(m_effects)})
        child->setGeometry(inside);
    m_scene.setSize(QWidget::size());
}

void RecordingEffectsWindow::setShown(bool shown)
{
    if (shown)
        show();
    else
        hide();
}

QPointF RecordingEffectsWindow::fromGlobal(QPointF global) const
{
    return global - QPointF(geometry().topLeft());
}

std::optional<uint32_t> RecordingEffectsWindow::windowID() const
{
    return uint32_t(winId());
}

void RecordingEffectsWindow::setDimOn(bool on)
{
    m_spotlight->setOn(on);
}

void RecordingEffectsWindow::updateDim(QPointF at, bool visible, double radius)
{
    m_spotlight->setRadius(radius);
    m_spotlight->update(at, visible);
}

void RecordingEffectsWindow::setBackdrop(LiveAnnotationBackdrop backdrop)
{
    m_backdrop->apply(backdrop);
}

namespace {

// A press in one of our own windows: the desktop's monitor may not see it
// before the window does, and the two are told apart by their X time.
class OwnWindowClicks final : public QObject {
public:
    explicit OwnWindowClicks(std::function<void(QPointF, quint32)> handler) : m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once per press: at the window, before it reaches a widget.
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
                m_handler(press->globalPosition(), quint32(press->timestamp()));
        }
        return false;
    }

private:
    std::function<void(QPointF, quint32)> m_handler;
};

class DesktopSources final : public RecordingEffectsSources {
public:
    DesktopSources(Platform::Scheduler& scheduler, Platform::WindowStack& stack)
        : m_scheduler(scheduler), m_stack(stack)
    {}
    ~DesktopSources() override
    {
        stopClicks();
        stopKeys();
    }

    QPointF pointer() const override { return QCursor::pos(); }

    bool startClicks(std::function<void(QPointF, quint32)> handler) override
    {
        stopClicks();
        m_mouse = Platform::GlobalMouseMonitor::add([handler](const Platform::GlobalMouseEvent& event) {
            if (event.button == 1 || event.button == 3)
                handler(event.position, event.time);
        });
        if (qApp) {
            m_filter = std::make_unique<OwnWindowClicks>(handler);
            qApp->installEventFilter(m_filter.get());
        }
        return true;
    }

    void stopClicks() override
    {
        if (m_mouse)
            Platform::GlobalMouseMonitor::remove(*m_mouse);
        m_mouse.reset();
        m_filter.reset();
    }

    bool startKeys(std::function<void(const QString&, bool)> handler) override
    {
        stopKeys();
        auto tap = std::make_unique<RecordingKeyDisplayTap>();
        tap->onCombo = std::move(handler);
        if (!tap->start())
            return false;
        m_keys = std::move(tap);
        return true;
    }

    void stopKeys() override { m_keys.reset(); }

    std::unique_ptr<RecordingEffectsSurface> makeSurface(const QRectF& region, RecordingEffectsStage stage) override
    {
        return std::make_unique<RecordingEffectsWindow>(region, stage, m_scheduler, m_stack);
    }

private:
    Platform::Scheduler& m_scheduler;
    Platform::WindowStack& m_stack;
    std::optional<Platform::GlobalMouseMonitor::Token> m_mouse;
    std::unique_ptr<OwnWindowClicks> m_filter;
    std::unique_ptr<RecordingKeyDisplayTap> m_keys;
};

}  // namespace

std::unique_ptr<RecordingEffectsSources> RecordingEffectsSources::makeDesktop(Platform::Scheduler& scheduler,
                                                                              Platform::WindowStack& stack)
{
    return std::make_unique<DesktopSources>(scheduler, stack);
}

std::optional<RecordingEffectsController::Effect> chooseEffect(const RecordingEffectsController::Options& options,
                                                               const std::optional<QRectF>& near)
{
    QMenu menu;
    // Other programs (and tests) find the menu's window by this name.
    menu.setWindowTitle(QStringLiteral("effects menu"));
    for (const RecordingEffectsController::MenuEntry& entry : RecordingEffectsController::menuEntries(options)) {
        QAction* action = menu.addAction(entry.title);
        action->setCheckable(true);
        action->setChecked(entry.isOn);
        action->setData(entry.tag);
    }
    QPointF location = Platform::ScreenGeometry::fromQt(QPointF(QCursor::pos()));
    if (near)
        location = RecordingCameraMenu::location(*near, menu.sizeHint().height());
    const QAction* chosen = menu.exec(Platform::ScreenGeometry::toQt(location).toPoint());
    if (!chosen)
        return std::nullopt;
    const int tag = chosen->data().toInt();
    for (RecordingEffectsController::Effect effect : RecordingEffectsController::offered())
        if (RecordingEffectsController::tag(effect) == tag)
            return effect;
    return std::nullopt;
}

namespace {

class EffectsPort final : public RecordingEffectsPort {
public:
    EffectsPort(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler, Platform::WindowStack& stack)
        : m_defaults(defaults), m_scheduler(scheduler), m_stack(stack)
    {}
    bool isAvailable() const override { return Platform::X11Compositor::isRunning(); }
    void setUp(const QRectF& region) override
    {
        close();
        RecordingEffectsController::Environment environment;
        environment.defaults = &m_defaults;
        environment.scheduler = &m_scheduler;
        environment.windowStack = &m_stack;
        m_controller = std::make_unique<RecordingEffectsController>(environment);
        m_controller->onOptionsChange = [this] {
            if (onOptionsChange && m_controller)
                onOptionsChange(m_controller->options().any());
        };
        m_controller->prepare(region, RecordingEffectsStage::recording);
    }
    void close() override
    {
        if (m_controller)
            m_controller->close();
        m_controller.reset();
    }
    void setPaused(bool paused) override
    {
        if (m_controller)
            m_controller->setPaused(paused);
    }
    void follow(const QRectF& region) override
    {
        if (m_controller)
            m_controller->follow(region);
    }
    void presentMenu(std::optional<QRectF> anchor) override
    {
        if (!m_controller)
            return;
        // The menu runs its own loop: the recording may end meanwhile.
        const std::weak_ptr<bool> alive = m_alive;
        const std::optional<RecordingEffectsController::Effect> chosen = chooseEffect(m_controller->options(), anchor);
        if (chosen && !alive.expired() && m_controller)
            m_controller->toggle(*chosen);
    }
    std::optional<uint32_t> overlayWindowID() const override
    {
        return m_controller ? m_controller->overlayWindowID() : std::nullopt;
    }
    void endArmedPreview() override { RecordingEffectsController::endArmedPreview(); }
    LiveAnnotationBackdrop backdrop() const override
    {
        return m_controller ? m_controller->backdrop() : LiveAnnotationBackdrop::none;
    }
    void cycleBackdrop() override
    {
        if (m_controller)
            m_controller->cycleBackdrop();
    }
    void setBackdrop(LiveAnnotationBackdrop backdrop) override
    {
        if (m_controller)
            m_controller->setBackdrop(backdrop);
    }
    bool isEffectOn(int tag) const override
    {
        for (RecordingEffectsController::Effect effect : RecordingEffectsController::offered())
            if (RecordingEffectsController::tag(effect) == tag)
                return m_controller && m_controller->options()[effect];
        return false;
    }
    void toggleEffect(int tag) override
    {
        for (RecordingEffectsController::Effect effect : RecordingEffectsController::offered())
            if (m_controller && RecordingEffectsController::tag(effect) == tag)
                m_controller->toggle(effect);
    }

private:
    Platform::UserDefaults& m_defaults;
    Platform::Scheduler& m_scheduler;
    Platform::WindowStack& m_stack;
    std::unique_ptr<RecordingEffectsController> m_controller;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace

std::shared_ptr<RecordingEffectsPort>
makeRecordingEffectsPort(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler, Platform::WindowStack& stack)
{
    return std::make_shared<EffectsPort>(defaults, scheduler, stack);
}

}  // namespace NebrikShared
