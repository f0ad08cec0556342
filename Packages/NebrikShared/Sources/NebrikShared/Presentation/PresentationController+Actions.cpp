// The toolbar's actions, its menus and the drawing's right-click menu.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationToolbarPorts.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QHash>

namespace NebrikShared {

namespace Prefs = PresentationPreferences;
using NebrikAnnotation::RGBAColor;

QPointF presentationMenuOrigin(std::optional<QRectF> near, double menuHeight, QPointF pointer,
                               const QList<Platform::ScreenInfo>& screens)
{
    if (!near)
        return pointer;
    std::optional<double> floor;
    for (const Platform::ScreenInfo& screen : screens) {
        if (screen.frame.intersects(*near)) {
            floor = screen.visibleFrame.top();  // y up: the bottom edge
            break;
        }
    }
    if (near->top() - 4 - menuHeight >= floor.value_or(0))
        return {near->left(), near->top() - 4};
    return {near->left(), near->bottom() + 4 + menuHeight};
}

void PresentationController::showToolbar()
{
    if (m_toolbar || !m_host.makeToolbar)
        return;
    m_toolbar = m_host.makeToolbar();
    if (!m_toolbar)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    const auto guarded = [this, alive](auto&& action) {
        return [this, alive, action](auto&&... args) {
            if (!alive.expired())
                (this->*action)(args...);
        };
    };
    m_toolbar->allowedScreens = [this, alive, screens = m_host.screens] {
        if (!alive.expired())
            return presentedScreenInfos();
        QList<Platform::ScreenInfo> all;
        for (const RecordingScreen& screen : screens ? screens() : QList<RecordingScreen>())
            all.append(screen.info);
        return all;
    };
    m_toolbar->onRightClick = guarded(&PresentationController::presentToolbarMenu);
    m_toolbar->onDockChanged = [this, alive](std::optional<PresentationToolbarDocking> dock) {
        if (!alive.expired() && m_host.defaults)
            Prefs::setToolbarDock(dock, *m_host.defaults);
    };
    PresentationToolbarPorts actions;
    actions.selectTool = guarded(&PresentationController::selectTool);
    actions.selectColor = guarded(&PresentationController::selectColor);
    actions.toggleMode = [this, alive] {
        if (alive.expired())
            return;
        if (m_active)
            setMode(m_mode == Mode::passthrough ? Mode::annotate : Mode::passthrough);
        else
            start(true);
    };
    actions.undo = guarded(&PresentationController::undo);
    actions.clear = guarded(&PresentationController::clearAll);
    actions.cycleBackdrop = guarded(&PresentationController::cycleBackdrop);
    actions.toggleMagnifier = guarded(&PresentationController::toggleMagnifier);
    actions.presentEffectsMenu = guarded(&PresentationController::presentEffectsMenu);
    actions.presentSnapshotMenu = guarded(&PresentationController::presentSnapshotMenu);
    actions.close = guarded(&PresentationController::stop);
    std::optional<PresentationToolbarDocking> dock;
    if (m_host.defaults)
        dock = Prefs::toolbarDock(*m_host.defaults);
    m_toolbar->show(m_toolbarModel, std::move(actions), toolbarScreen(), dock);
}

Platform::ScreenInfo PresentationController::toolbarScreen() const
{
    const QList<Platform::ScreenInfo> presented = presentedScreenInfos();
    const std::optional<RecordingScreen> pointer = pointerScreen();
    if (pointer && presented.contains(pointer->info))
        return pointer->info;
    if (!presented.isEmpty())
        return presented.first();
    return pointer ? pointer->info : Platform::ScreenInfo{};
}

// --- Tools and colours.

void PresentationController::applyTool(LiveAnnotationTool tool)
{
    m_toolbarModel.setTool(tool);
    for (PresentationSurfacePort* surface : orderedSurfaces())
        surface->canvas().tool = tool;
    m_saveToolTimer.cancel();
    m_saveToolTimer = {};
    if (!m_host.clock)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    // Only the tool that stays for the delay is remembered, never the eraser.
    m_saveToolTimer = m_host.clock->after(toolMemoryDelay, [this, alive, tool] {
        if (alive.expired())
            return;
        if (tool != m_savedTool) {
            m_previousSavedTool = m_savedTool;
            m_savedTool = tool;
            if (tool != LiveAnnotationTool::eraser && m_host.defaults)
                Prefs::setLastTool(tool, *m_host.defaults);
        }
        m_saveToolTimer = {};
    });
}

void PresentationController::selectTool(LiveAnnotationTool tool)
{
    applyTool(tool);
    if (m_mode == Mode::passthrough)
        setMode(Mode::annotate);
}

void PresentationController::selectColor(const RGBAColor& color)
{
    m_toolbarModel.setColor(color);
    if (m_host.defaults)
        Prefs::setLastColor(color, *m_host.defaults);
    for (PresentationSurfacePort* surface : orderedSurfaces())
        surface->canvas().setColor(color);
}

void PresentationController::cycleColor(bool backward)
{
    const QList<RGBAColor>& palette = PresentationToolbarModel::palette();
    const qsizetype n = palette.size();
    if (n == 0)
        return;
    const qsizetype i = palette.indexOf(m_toolbarModel.color());
    selectColor(palette[i < 0 ? 0 : (backward ? (i + n - 1) % n : (i + 1) % n)]);
}

std::optional<PresentationSurfacePort*> PresentationController::surfaceWithPointer() const
{
    const QList<PresentationSurfacePort*> surfaces = orderedSurfaces();
    if (surfaces.isEmpty())
        return std::nullopt;
    const QPointF pointer = m_host.pointer ? m_host.pointer() : QPointF();
    for (PresentationSurfacePort* surface : surfaces)
        if (Platform::pointerInRect(pointer, surface->frame()))
            return surface;
    return surfaces.first();
}

LiveCanvasLogic* PresentationController::canvasWithPointer() const
{
    const std::optional<PresentationSurfacePort*> surface = surfaceWithPointer();
    return surface ? &(*surface)->canvas() : nullptr;
}

void PresentationController::undo()
{
    if (LiveCanvasLogic* canvas = canvasWithPointer())
        canvas->undo();
    refreshInkFlag();
}

void PresentationController::redo()
{
    if (LiveCanvasLogic* canvas = canvasWithPointer())
        canvas->redo();
    refreshInkFlag();
}

void PresentationController::clearAll()
{
    for (PresentationSurfacePort* surface : orderedSurfaces())
        surface->canvas().commands().clear();
    applyTool(m_savedTool == LiveAnnotationTool::eraser ? m_previousSavedTool : m_savedTool);
    refreshInkFlag();
}

// --- Backdrops and the lens.

void PresentationController::setBackdrop(LiveAnnotationBackdrop backdrop)
{
    if (m_host.defaults)
        Prefs::setBackdrop(backdrop, *m_host.defaults);
    m_toolbarModel.setBackdrop(backdrop);
    applyBackdrop(backdrop);
}

void PresentationController::cycleBackdrop()
{
    setBackdrop(LiveAnnotationBackdrops::nextInCycle(m_toolbarModel.backdrop()));
}

void PresentationController::applyBackdrop(LiveAnnotationBackdrop backdrop)
{
    for (PresentationSurfacePort* surface : orderedSurfaces())
        surface->applyBackdrop(backdrop);
}

void PresentationController::setMagnifier(bool on, bool persist)
{
    if (persist && m_host.defaults)
        Prefs::setMagnifierEnabled(on, *m_host.defaults);
    m_toolbarModel.setMagnifier(on);
    if (!on) {
        if (m_magnifier)
            m_magnifier->stop();
        m_magnifier.reset();
    } else {
        if (m_magnifier)
            return;
        if (m_host.makeMagnifier)
            m_magnifier = m_host.makeMagnifier();
        if (m_magnifier)
            m_magnifier->start();
    }
    announce();
}

void PresentationController::toggleMagnifier()
{
    setMagnifier(!m_magnifier, true);
}

// --- Effects.

void PresentationController::refreshEffects()
{
    if (m_host.effects)
        m_host.effects->refresh();
    m_toolbarModel.setEffectsOn(anyEffectOn());
}

bool PresentationController::anyEffectOn() const
{
    if (!m_host.effects)
        return false;
    const QHash<PresentationEffect, bool> options = m_host.effects->options();
    for (auto it = options.begin(); it != options.end(); ++it)
        if (it.value())
            return true;
    return false;
}

void PresentationController::toggleEffect(PresentationEffect effect)
{
    if (!PresentationEffects::offered().contains(effect) || !m_host.defaults)
        return;
    const bool on = m_host.effects && m_host.effects->options().value(effect, false);
    Prefs::setEffect(effect, !on, *m_host.defaults);
    refreshEffects();
}

// --- Menus.

void PresentationController::popUp(const QList<PresentationMenuItem>& items, std::optional<QRectF> near)
{
    if (!m_host.popUpMenu)
        return;
    QList<Platform::ScreenInfo> screens;
    for (const RecordingScreen& screen : allScreens())
        screens.append(screen.info);
    const double height = m_host.menuHeight ? m_host.menuHeight(int(items.size())) : 0;
    const QPointF pointer = m_host.pointer ? m_host.pointer() : QPointF();
    m_host.popUpMenu(items, presentationMenuOrigin(near, height, pointer, screens));
}

void PresentationController::presentEffectsMenu(std::optional<QRectF> near)
{
    QList<PresentationMenuItem> items;
    const std::weak_ptr<bool> alive = m_alive;
    for (PresentationEffect effect : PresentationEffects::offered()) {
        PresentationMenuItem item;
        item.title = L(PresentationEffects::titleKey(effect));
        item.key = PresentationEffects::shortcutKey(effect);
        item.checked = m_host.effects && m_host.effects->options().value(effect, false);
        item.action = [this, alive, effect] {
            if (!alive.expired())
                toggleEffect(effect);
        };
        items.append(item);
    }
    popUp(items, near);
}

void PresentationController::presentSnapshotMenu(std::optional<QRectF> near)
{
    const std::weak_ptr<bool> alive = m_alive;
    const auto snapshot = [this, alive](bool withBackground) {
        return [this, alive, withBackground] {
            if (!alive.expired())
                saveSnapshot(withBackground);
        };
    };
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
    popUp({{L(QStringLiteral("present.snapshot.withBackground")), QStringLiteral("s"), command, {}, snapshot(true)},
           {L(QStringLiteral("present.snapshot.inkOnly")),
            QStringLiteral("s"),
            command | Qt::ShiftModifier,
            {},
            snapshot(false)}},
          near);
}

void PresentationController::presentToolbarMenu(QPointF point)
{
    if (!m_active || !m_host.popUpLiveMenu)
        return;
    const bool ink = m_toolbarModel.hasInk();
    const LiveContextMenuContext context(LiveContextMenuContext::Toolbar{}, m_toolbarModel.tool(),
                                         m_toolbarModel.color(), std::nullopt, ink, ink, false, menuEnvironment());
    const std::weak_ptr<bool> alive = m_alive;
    m_host.popUpLiveMenu(context, point, [this, alive](const LiveContextMenuAction& action) {
        if (!alive.expired())
            toolbarMenuAction(action);
    });
}

LiveContextMenuEnvironment PresentationController::menuEnvironment() const
{
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::presentationTools();
    environment.backdrop = m_toolbarModel.backdrop();
    environment.offersBackdrop = true;
    const QHash<PresentationEffect, bool> options =
        m_host.effects ? m_host.effects->options() : QHash<PresentationEffect, bool>();
    for (PresentationEffect effect : PresentationEffects::offered())
        environment.effects.append({PresentationEffects::tag(effect), L(PresentationEffects::titleKey(effect)),
                                    options.value(effect, false),
                                    LiveContextMenuKey{PresentationEffects::shortcutKey(effect), {}}});
    environment.magnifier = m_magnifier != nullptr;
    environment.offersPassthrough = true;
    environment.offersExit = true;
    environment.offersToolbarReset = true;
    if (m_host.defaults)
        environment.scope = Prefs::scope(*m_host.defaults);
    environment.offersSnapshot = true;
    return environment;
}

std::optional<LiveContextMenuEnvironment> PresentationController::canvasMenuEnvironment() const
{
    if (!m_active || m_mode == Mode::passthrough)
        return std::nullopt;
    return menuEnvironment();
}

std::optional<LiveContextMenuEnvironment> PresentationController::contextMenuEnvironment(LiveAnnotationCanvasView&)
{
    return canvasMenuEnvironment();
}

void PresentationController::perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView&)
{
    performMenuAction(action);
}

void PresentationController::performMenuAction(const LiveContextMenuAction& action)
{
    using Kind = LiveContextMenuAction::Kind;
    switch (action.kind) {
    case Kind::color: selectColor(action.color); break;
    case Kind::tool:
        applyTool(action.tool);
        if (m_mode == Mode::passthrough)
            setMode(Mode::annotate);
        break;
    case Kind::backdrop: setBackdrop(action.backdrop); break;
    case Kind::effect:
        for (PresentationEffect effect : PresentationEffects::offered())
            if (PresentationEffects::tag(effect) == action.effect)
                toggleEffect(effect);
        break;
    case Kind::snapshot: saveSnapshot(action.withBackground); break;
    case Kind::toggleMagnifier: setMagnifier(!m_magnifier, true); break;
    case Kind::passthrough: setMode(Mode::passthrough); break;
    case Kind::exitPresentation: stop(); break;
    case Kind::resetToolbarPosition:
        if (m_toolbar)
            m_toolbar->resetPosition();
        break;
    case Kind::toggleScope: toggleScope(); break;
    default:
        // The canvas carries out its own element and history actions.
        break;
    }
}

void PresentationController::toolbarMenuAction(const LiveContextMenuAction& action)
{
    using Kind = LiveContextMenuAction::Kind;
    if (action.kind == Kind::snapshot) {
        saveSnapshot(action.withBackground);
    } else if (action.kind == Kind::toggleScope) {
        toggleScope();
    } else if (LiveCanvasLogic* canvas = canvasWithPointer()) {
        // The canvas's own element and history actions run on the canvas under
        // the pointer; the rest are the presentation's, as from its own menu.
        switch (action.kind) {
        case Kind::size:
        case Kind::undo:
        case Kind::redo:
        case Kind::clearScreen:
        case Kind::editLabel:
        case Kind::removeLeader:
        case Kind::duplicate:
        case Kind::bringToFront:
        case Kind::sendToBack:
        case Kind::deleteSelection:
        case Kind::deselect:
            canvas->commands().perform(action);
            refreshInkFlag();
            break;
        default: performMenuAction(action); break;
        }
    }
}

void PresentationController::contextMenuDidClose(LiveAnnotationCanvasView&)
{
    menuDidClose();
}

}  // namespace NebrikShared
