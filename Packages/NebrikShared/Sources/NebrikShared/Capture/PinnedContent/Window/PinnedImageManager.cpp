#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPlacement.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenList.h"

#include <QAction>
#include <QGuiApplication>
#include <QMetaMethod>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {
// Revealing makes a sticker at least this opaque (it is set to fully opaque).
constexpr double revealOpacityFloor = 0.15;

// Whether a sticker is visible; nothing for one without a window, which is no
// live sticker of snapshots().
std::optional<bool> visibility(const PinnedImageWindowController& controller)
{
    if (!controller.window())
        return std::nullopt;
    return controller.sessionController().isVisible();
}
}  // namespace

PinnedImageManager::PinnedImageManager(PinnedStickerEnvironment environment)
    : m_environment(std::move(environment)), m_self(std::make_shared<PinnedImageManager*>(this))
{}

PinnedImageManager::~PinnedImageManager()
{
    // The stickers' callbacks see the manager gone from here on.
    m_self.reset();
    m_controllers.clear();
}

PinnedImageWindowController& PinnedImageManager::createSticker(const PinnedContentPayload& payload, const QWindow* near,
                                                               std::optional<QRectF> preferredFrame, bool restoring,
                                                               bool showsPassively)
{
    const QUuid id = QUuid::createUuid();
    const std::weak_ptr<PinnedImageManager*> weak = m_self;
    const auto withManager = [weak](auto action) {
        return [weak, action] {
            if (const auto self = weak.lock())
                action(**self);
        };
    };
    PinnedImageWindowController::Callbacks callbacks;
    callbacks.onClose = withManager([id](PinnedImageManager& manager) { manager.closePath(id); });
    // Started from a sticker, these change what the application shows of the
    // stickers as any other visibility change does: it hears of them.
    callbacks.onHideAllRequested = withManager([](PinnedImageManager& manager) {
        manager.hideAll();
        manager.reportStickersChanged();
    });
    callbacks.onToggleAllVisibilityRequested = withManager([](PinnedImageManager& manager) {
        manager.toggleAllVisibility();
        manager.reportStickersChanged();
    });
    callbacks.onWillPresentModal =
        withManager([](PinnedImageManager& manager) { manager.setAllLevels(PinnedStickerWindow::normalLevel); });
    callbacks.onDidDismissModal =
        withManager([](PinnedImageManager& manager) { manager.setAllLevels(PinnedStickerWindow::stickerLevel); });
    // An applied edit changed the sticker's picture: the board saves it soon.
    callbacks.onContentChanged = withManager([](PinnedImageManager& manager) { manager.reportStickersChanged(); });
    callbacks.contextMenuExtras = [weak, id]() -> QList<QAction*> {
        const auto self = weak.lock();
        if (!self || !(*self)->extraContextMenuItems)
            return {};
        return (*self)->extraContextMenuItems(id);
    };
    // A restored sticker takes its size from the board: measuring a PDF's first
    // page would load the PDF module while the program starts.
    PinnedStickerEnvironment environment = m_environment;
    if (restoring)
        environment.pdfFirstPageSize = nullptr;
    environment.showsPassively = showsPassively;
    auto controller = std::make_unique<PinnedImageWindowController>(id, payload, near, preferredFrame,
                                                                    std::move(callbacks), environment);
    PinnedImageWindowController& created = *controller;
    m_controllers[id] = std::move(controller);
    m_creationOrder.append(id);
    return created;
}

QUuid PinnedImageManager::pin(const PinnedContentPayload& payload, const PinOptions& options)
{
    const bool withKey = options.allowsInitialKey && !options.startsHidden && !keyboardIsElsewhereInTheProgram();
    PinnedImageWindowController& controller =
        createSticker(payload, options.near, options.preferredFrame, options.restoring.has_value(), !withKey);
    const QUuid id = controller.id();
    PinnedImageSessionController& session = controller.sessionController();
    if (options.opacity)
        session.setOpacity(*options.opacity);
    if (options.restoring)
        session.restore(*options.restoring);
    controller.show(withKey, options.userTime);
    QRectF frame = session.frame();
    if (options.cascadeOffset != 0)
        frame.translate(options.cascadeOffset, -options.cascadeOffset);
    if (options.topLeft)
        frame.moveTo(options.topLeft->x(), options.topLeft->y() - frame.height());
    else if (!options.restoring && !options.preferredFrame)
        frame = clearOfVisibleStickers(frame, id);
    session.setFrame(frame);
    if (options.startsHidden)
        hide(controller);
    // A snapshot is made only for someone who listens.
    if (isSignalConnected(QMetaMethod::fromSignal(&PinnedImageManager::onStickerPinned)))
        if (const auto snapshot = controller.snapshot(id))
            Q_EMIT onStickerPinned(*snapshot);
    reportStickersChanged();
    return id;
}

void PinnedImageManager::annotate(const PinnedContentPayload& payload, const QWindow* near, bool translating,
                                  std::function<void(const AnnotationResult&)> onResult, quint32 userTime)
{
    PinnedImageWindowController& controller = createSticker(payload, near, std::nullopt);
    controller.show(true, userTime);
    controller.beginAnnotating(std::move(onResult), translating, userTime);
}

QList<PinnedStickerSnapshot> PinnedImageManager::snapshots() const
{
    QList<PinnedStickerSnapshot> result;
    for (const QUuid& id : m_creationOrder)
        if (const PinnedImageWindowController* controller = this->controller(id))
            if (auto snapshot = controller->snapshot(id))
                result.append(std::move(*snapshot));
    return result;
}

QList<PinnedImageManager::LiveSticker> PinnedImageManager::liveStickers() const
{
    QList<LiveSticker> result;
    result.reserve(m_creationOrder.size());
    for (const QUuid& id : m_creationOrder)
        if (const PinnedImageWindowController* controller = this->controller(id))
            if (const std::optional<bool> visible = visibility(*controller))
                result.append({id, *visible});
    return result;
}

PinnedStickerVisibilityState PinnedImageManager::visibilityState() const
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (m_controllers.empty())
        return PinnedStickerVisibilityState::none;
    for (const auto& [id, controller] : m_controllers)
        if (visibility(*controller).value_or(false))
            return PinnedStickerVisibilityState::someVisible;
    return PinnedStickerVisibilityState::allHidden;
}

bool PinnedImageManager::keyboardIsElsewhereInTheProgram() const
{
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus)
        return false;
    for (const auto& [id, controller] : m_controllers)
        if (const PinnedStickerWindow* window = controller->window())
            if (window->isKeyWindow() || window->nativeWindow() == focus)
                return false;
    return true;
}

QRectF PinnedImageManager::clearOfVisibleStickers(QRectF frame, const QUuid& self) const
{
    // Corners or centres closer than a step read as one place: a sticker the
    // person nudged by a few points is still hidden by a new one put there.
    const auto near = [](QPointF a, QPointF b) {
        return std::abs(a.x() - b.x()) < cascadeStep && std::abs(a.y() - b.y()) < cascadeStep;
    };
    QList<QRectF> taken;
    for (const auto& [id, controller] : m_controllers)
        if (id != self && visibility(*controller).value_or(false))
            taken.append(controller->sessionController().frame());
    const auto hides = [&](const QRectF& at) {
        return std::any_of(taken.cbegin(), taken.cend(), [&](const QRectF& other) {
            return near(at.topLeft(), other.topLeft()) || near(at.center(), other.center()) || at.contains(other);
        });
    };
    // The walk ends at the work area's right or bottom edge (y up: its
    // minimum y): a sticker still on another there stays where it got to.
    const QRectF area = workArea(frame.center());
    while (hides(frame)) {
        const QRectF next = frame.translated(cascadeStep, -cascadeStep);
        if (next.right() > area.right() || next.top() < area.top())
            break;
        frame = next;
    }
    return frame;
}

QRectF PinnedImageManager::workArea(QPointF point) const
{
    const QList<Platform::ScreenInfo> screens =
        m_environment.screens ? m_environment.screens->screens() : QList<Platform::ScreenInfo>();
    for (const Platform::ScreenInfo& screen : screens)
        if (Platform::rectContains(screen.frame, point))
            return screen.visibleFrame;
    if (!screens.isEmpty())
        return screens.first().visibleFrame;
    return PinnedStickerPlacement::noScreenArea;
}

PinnedImageWindowController* PinnedImageManager::controller(const QUuid& id) const
{
    const auto it = m_controllers.find(id);
    return it == m_controllers.end() ? nullptr : it->second.get();
}

void PinnedImageManager::showSticker(const QUuid& id)
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (PinnedImageWindowController* controller = this->controller(id))
        controller->show(false);
    reportStickersChanged();
}

void PinnedImageManager::hideSticker(const QUuid& id)
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (PinnedImageWindowController* controller = this->controller(id))
        hide(*controller);
    reportStickersChanged();
}

void PinnedImageManager::setTextIsCode(bool isCode, const QUuid& id)
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (PinnedImageWindowController* controller = this->controller(id))
        controller->sessionController().text().setCode(isCode);
    reportStickersChanged();
}

void PinnedImageManager::closeSticker(const QUuid& id)
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (PinnedImageWindowController* controller = this->controller(id); controller && controller->window())
        controller->window()->close();
}

std::optional<QRectF> PinnedImageManager::revealSticker(const QUuid& id)
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    PinnedImageWindowController* controller = this->controller(id);
    if (!controller || !controller->window())
        return std::nullopt;
    PinnedImageSessionController& session = controller->sessionController();
    if (!session.isVisible())
        controller->show(false);
    if (session.opacity() < revealOpacityFloor)
        session.setOpacity(1.0);
    const QRectF frame = session.frame();
    bool onScreen = false;
    for (const Platform::ScreenInfo& screen : m_environment.screens->screens())
        if (screen.visibleFrame.intersects(frame)) {
            onScreen = true;
            break;
        }
    if (!onScreen)
        if (const auto main = m_environment.screens->mainScreen()) {
            const QPointF centre = main->visibleFrame.center();
            session.setFrame(
                QRectF(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2, frame.width(), frame.height()));
        }
    controller->window()->orderFrontRegardless();
    reportStickersChanged();
    return session.frame();
}

void PinnedImageManager::closeAll()
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    // Each close changes the registry: walk a copy.
    const QList<QUuid> ids = m_creationOrder;
    for (const QUuid& id : ids)
        if (PinnedImageWindowController* controller = this->controller(id); controller && controller->window())
            controller->window()->close();
}

void PinnedImageManager::hideAll()
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    for (const QUuid& id : m_creationOrder)
        hide(*controller(id));
}

void PinnedImageManager::showAll()
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    for (const QUuid& id : m_creationOrder)
        controller(id)->show(false);
}

void PinnedImageManager::toggleAllVisibility()
{
    switch (visibilityState()) {
    case PinnedStickerVisibilityState::someVisible: hideAll(); break;
    case PinnedStickerVisibilityState::allHidden: showAll(); break;
    case PinnedStickerVisibilityState::none: break;
    }
}

void PinnedImageManager::suppressPassiveKeyRestorationForVisiblePinnedWindows()
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    for (const QUuid& id : m_creationOrder) {
        PinnedImageWindowController& controller = *this->controller(id);
        if (PinnedStickerWindow* window = controller.window())
            window->suppressPassiveKeyRestoration(controller.sessionController().isVisible());
    }
}

void PinnedImageManager::closePath(const QUuid& id)
{
    const auto it = m_controllers.find(id);
    if (it == m_controllers.end())
        return;
    if (isSignalConnected(QMetaMethod::fromSignal(&PinnedImageManager::onStickerWillClose)))
        if (const auto snapshot = it->second->snapshot(id))
            Q_EMIT onStickerWillClose(*snapshot);
    // The controller's window is still inside its close call: release the
    // controller once that has returned.
    PinnedImageWindowController* closing = it->second.release();
    m_controllers.erase(it);
    m_creationOrder.removeAll(id);
    closing->deleteLater();
    reportStickersChanged();
}

void PinnedImageManager::hide(PinnedImageWindowController& controller)
{
    controller.sessionController().zoomHUD().hide();
    controller.orderOut();
}

void PinnedImageManager::setAllLevels(int level)
{
    for (const auto& [id, controller] : m_controllers)
        if (PinnedStickerWindow* window = controller->window())
            window->setLevel(level);
}

void PinnedImageManager::reportStickersChanged()
{
    Q_EMIT onStickersChanged();
}

}  // namespace NebrikShared
