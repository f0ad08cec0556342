#include "NebrikShared/Presentation/PresentationController.h"

#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"
#include "NebrikShared/Presentation/PresentationToolbarPorts.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

namespace Prefs = PresentationPreferences;

PresentationController::PresentationController(QObject* parent) : QObject(parent) {}

PresentationController::~PresentationController()
{
    *m_alive = false;
    stop();
}

void PresentationController::setServices(PresentationServices host)
{
    m_host = std::move(host);
}

void PresentationController::setState(bool active, const QList<uint32_t>& overlayWindowIDs)
{
    m_active = active;
    m_overlayWindowIDs = overlayWindowIDs;
    Q_EMIT didChange();
}

void PresentationController::setExitHotkeyName(const std::optional<QString>& name)
{
    m_exitHotkeyName = name;
    m_toolbarModel.setExitHotkey(name);
}

QString PresentationController::menuTitleKey() const
{
    return m_active ? QStringLiteral("menu.presentStop") : QStringLiteral("menu.present");
}

QList<PresentationSurfacePort*> PresentationController::orderedSurfaces() const
{
    QList<PresentationSurfacePort*> ordered;
    for (const auto& [id, surface] : m_surfaces)
        ordered.append(surface.get());
    return ordered;
}

PresentationSurfacePort* PresentationController::surface(uint32_t displayID) const
{
    const auto found = m_surfaces.find(displayID);
    return found == m_surfaces.end() ? nullptr : found->second.get();
}

PresentationFramePort* PresentationController::frame(uint32_t displayID) const
{
    const auto found = m_frames.find(displayID);
    return found == m_frames.end() ? nullptr : found->second.get();
}

// --- Announcement.

void PresentationController::refreshInkFlag()
{
    bool ink = false;
    for (PresentationSurfacePort* surface : orderedSurfaces())
        ink = ink || surface->canvas().hasStrokes();
    m_toolbarModel.setHasInk(ink);
}

void PresentationController::announce()
{
    refreshInkFlag();
    QList<uint32_t> ids;
    for (PresentationSurfacePort* surface : orderedSurfaces())
        if (const std::optional<uint32_t> id = surface->windowID())
            ids.append(*id);
    if (m_magnifier)
        if (const std::optional<uint32_t> id = m_magnifier->windowID())
            ids.append(*id);
    m_overlayWindowIDs = ids;
    const std::weak_ptr<bool> alive = m_alive;
    if (onStateChange)
        onStateChange();
    if (!alive.expired())
        Q_EMIT didChange();
}

// --- Start and stop.

void PresentationController::start(std::optional<bool> annotating)
{
    if (m_active) {
        if (annotating.value_or(false))
            setMode(Mode::annotate);
        return;
    }
    if (!m_host.defaults || !m_host.clock || !m_host.screens)
        return;
    if (m_host.compositorRunning && !m_host.compositorRunning()) {
        // Translucent overlays draw black without one, and would hide the
        // programs that the passed-through clicks reach.
        if (m_host.toast)
            m_host.toast(L(QStringLiteral("present.toast.needsCompositor")), 3);
        if (m_host.log)
            m_host.log(QStringLiteral("[Nebrik] no compositor: presentation mode needs a compositing window manager"));
        return;
    }
    m_active = true;
    // A change on the settings page takes effect at the next start.
    if (m_host.storedDrawModifier)
        drawModifier = m_host.storedDrawModifier();
    if (m_host.storedExitHotkey)
        setExitHotkeyName(m_host.storedExitHotkey());
    const Platform::UserDefaults& defaults = *m_host.defaults;
    m_toolbarModel.setBackdrop(Prefs::backdrop(defaults));
    m_toolbarModel.setMagnifier(Prefs::magnifierEnabled(defaults));
    m_savedTool = Prefs::lastTool(defaults);
    m_toolbarModel.setTool(m_savedTool);
    m_toolbarModel.setColor(Prefs::lastColor(defaults));
    const bool draws = annotating.value_or(Prefs::startsAnnotating(defaults));
    m_mode = draws ? Mode::annotate : Mode::passthrough;
    m_toolbarModel.setMode(m_mode);
    if (Prefs::scope(defaults) == PresentationScope::currentScreen) {
        const std::optional<RecordingScreen> screen = pointerScreen();
        m_presentedDisplayID = screen ? screen->displayID : std::nullopt;
    } else {
        m_presentedDisplayID.reset();
    }
    rebuildSurfaces();
    if (m_surfaces.empty()) {
        m_active = false;
        m_mode = Mode::passthrough;
        return;
    }
    refreshEffects();
    showToolbar();
    startMonitors();
    if (Prefs::magnifierEnabled(defaults))
        setMagnifier(true, true);
    applyInteractivity();
    announce();
}

void PresentationController::stop()
{
    if (!m_active)
        return;
    m_active = false;
    m_mode = Mode::passthrough;
    m_drawKey.reset();
    stopMonitors();
    m_saveToolTimer.cancel();
    m_saveToolTimer = {};
    if (m_host.effects)
        m_host.effects->stop();
    // Not stored: the next start brings the lens back.
    setMagnifier(false, false);
    if (m_toolbar)
        m_toolbar->close();
    m_toolbar.reset();
    for (auto& [id, frame] : m_frames)
        frame->close();
    m_frames.clear();
    for (auto& [id, surface] : m_surfaces)
        surface->tearDown();
    m_surfaces.clear();
    m_presentedDisplayID.reset();
    announce();
}

void PresentationController::toggle()
{
    if (m_active)
        stop();
    else
        start();
}

void PresentationController::toggleAnnotate()
{
    if (!m_active) {
        start(true);
        return;
    }
    setMode(m_mode == Mode::passthrough ? Mode::annotate : Mode::passthrough);
}

// --- Screens and surfaces.

QList<RecordingScreen> PresentationController::allScreens() const
{
    return m_host.screens ? m_host.screens() : QList<RecordingScreen>();
}

std::optional<RecordingScreen> PresentationController::pointerScreen() const
{
    const QList<RecordingScreen> screens = allScreens();
    if (screens.isEmpty())
        return std::nullopt;
    const QPointF pointer = m_host.pointer ? m_host.pointer() : QPointF();
    for (const RecordingScreen& screen : screens)
        if (Platform::pointerInRect(pointer, screen.info.frame))
            return screen;
    // The first is the primary.
    return screens.first();
}

QList<RecordingScreen> PresentationController::presentedScreens() const
{
    const QList<RecordingScreen> screens = allScreens();
    QList<uint32_t> ids;
    for (const RecordingScreen& screen : screens)
        if (screen.displayID)
            ids.append(*screen.displayID);
    QList<uint32_t> targets;
    if (m_host.defaults && Prefs::scope(*m_host.defaults) == PresentationScope::allScreens) {
        targets = ids;
    } else {
        const std::optional<RecordingScreen> pointer = pointerScreen();
        if (m_presentedDisplayID && ids.contains(*m_presentedDisplayID))
            targets = {*m_presentedDisplayID};
        else if (pointer && pointer->displayID && ids.contains(*pointer->displayID))
            targets = {*pointer->displayID};
        else if (!ids.isEmpty())
            targets = {ids.first()};
    }
    QList<RecordingScreen> presented;
    for (const RecordingScreen& screen : screens)
        if (screen.displayID && targets.contains(*screen.displayID))
            presented.append(screen);
    return presented;
}

QList<Platform::ScreenInfo> PresentationController::presentedScreenInfos() const
{
    QList<Platform::ScreenInfo> infos;
    for (const RecordingScreen& screen : presentedScreens())
        infos.append(screen.info);
    return infos;
}

void PresentationController::rebuildSurfaces()
{
    std::map<uint32_t, std::unique_ptr<PresentationSurfacePort>> next;
    for (const RecordingScreen& screen : presentedScreens()) {
        const uint32_t id = *screen.displayID;
        if (next.count(id))
            continue;
        auto existing = m_surfaces.find(id);
        if (existing != m_surfaces.end()) {
            if (existing->second->frame() != screen.info.frame)
                existing->second->setFrame(screen.info.frame);
            if (PresentationFramePort* indicator = frame(id))
                indicator->setFrame(screen.info.frame);
            next[id] = std::move(existing->second);
            m_surfaces.erase(existing);
            continue;
        }
        if (!m_host.makeSurface)
            continue;
        std::unique_ptr<PresentationSurfacePort> made = m_host.makeSurface(screen);
        if (!made)
            continue;
        if (m_host.makeFrame)
            if (std::unique_ptr<PresentationFramePort> indicator = m_host.makeFrame(screen))
                m_frames[id] = std::move(indicator);
        LiveCanvasLogic& canvas = made->canvas();
        canvas.selectionRequiresCommand = true;
        const std::weak_ptr<bool> alive = m_alive;
        made->onTextEditingChange = [this, alive] {
            if (!alive.expired())
                applyInteractivity();
        };
        made->onDocumentChange = [this, alive] {
            if (!alive.expired())
                refreshInkFlag();
        };
        if (m_host.effects)
            m_host.effects->adopt(*made);
        next[id] = std::move(made);
    }
    for (auto& [id, old] : m_surfaces) {
        old->tearDown();
        if (auto indicator = m_frames.find(id); indicator != m_frames.end()) {
            indicator->second->close();
            m_frames.erase(indicator);
        }
    }
    m_surfaces = std::move(next);
    for (auto& [id, indicator] : m_frames)
        indicator->setVisible(isDrawing(m_mode));
    const int lifetime = m_host.defaults ? Prefs::inkLifetime(*m_host.defaults) : 0;
    for (PresentationSurfacePort* surface : orderedSurfaces()) {
        LiveCanvasLogic& canvas = surface->canvas();
        canvas.tool = m_toolbarModel.tool();
        canvas.setColor(m_toolbarModel.color());
        canvas.setElementLifetime(lifetime);
        canvas.fontSize = textSize;
    }
    applyBackdrop(m_toolbarModel.backdrop());
    applyCanvasInteractivity();
    if (m_toolbar)
        m_toolbar->raise();
}

void PresentationController::screensDidChange()
{
    if (!m_active)
        return;
    rebuildSurfaces();
    if (m_toolbar) {
        std::optional<Platform::ScreenInfo> host = m_toolbar->hostScreen();
        if (!host) {
            const QList<RecordingScreen> screens = allScreens();
            if (!screens.isEmpty())
                host = screens.first().info;
        }
        if (host)
            m_toolbar->keepOn(*host);
    }
    keepToolbarOnPresentedScreen();
    refreshEffects();
    if (m_magnifier)
        m_magnifier->refresh();
    announce();
}

void PresentationController::keepToolbarOnPresentedScreen()
{
    if (!m_toolbar)
        return;
    const QList<Platform::ScreenInfo> presented = presentedScreenInfos();
    const std::optional<Platform::ScreenInfo> host = m_toolbar->hostScreen();
    if (host && !presented.isEmpty() && !presented.contains(*host))
        m_toolbar->move(presented.first());
}

void PresentationController::setScope(PresentationScope scope)
{
    if (!m_host.defaults)
        return;
    Prefs::setScope(scope, *m_host.defaults);
    if (!m_active)
        return;
    if (scope == PresentationScope::currentScreen) {
        const std::optional<RecordingScreen> screen = pointerScreen();
        m_presentedDisplayID = screen ? screen->displayID : std::nullopt;
    } else {
        m_presentedDisplayID.reset();
    }
    rebuildSurfaces();
    refreshEffects();
    keepToolbarOnPresentedScreen();
    if (m_magnifier)
        m_magnifier->refresh();
    announce();
}

void PresentationController::toggleScope()
{
    if (m_host.defaults)
        setScope(PresentationScopes::toggled(Prefs::scope(*m_host.defaults)));
}

// --- Modes.

void PresentationController::setMode(Mode mode)
{
    if (!m_active || mode == m_mode)
        return;
    m_mode = mode;
    const Qt::KeyboardModifiers ignored = mode == Mode::transient && drawModifier
                                              ? RecordingDrawingKeys::programModifiers(*drawModifier)
                                              : Qt::KeyboardModifiers();
    for (PresentationSurfacePort* surface : orderedSurfaces()) {
        surface->setIgnoredModifiers(ignored);
        if (mode == Mode::passthrough)
            surface->canvas().clearSelection();
    }
    applyInteractivity();
    m_toolbarModel.setMode(mode);
    announce();
}

void PresentationController::applyCanvasInteractivity()
{
    bool editing = false;
    for (PresentationSurfacePort* surface : orderedSurfaces())
        editing = editing || surface->canvas().isEditingText();
    const bool interactive = editing || isDrawing(m_mode);
    for (PresentationSurfacePort* surface : orderedSurfaces()) {
        surface->setTakesPointer(interactive);
        surface->canvas().drawingEnabled = interactive;
        if (!interactive)
            surface->canvas().endStroke();
    }
}

void PresentationController::applyInteractivity()
{
    if (!m_active)
        return;
    applyCanvasInteractivity();
    bool editing = false;
    for (PresentationSurfacePort* surface : orderedSurfaces())
        editing = editing || surface->canvas().isEditingText();
    const bool interactive = editing || isDrawing(m_mode);
    for (auto& [id, indicator] : m_frames)
        indicator->setVisible(isDrawing(m_mode));
    bool holdsKeyboard = false;
    for (PresentationSurfacePort* surface : orderedSurfaces()) {
        surface->setAllowsKey(interactive);
        surface->setCrosshair(interactive);
        if (!interactive && surface->isKey())
            surface->resignKeyWithoutHiding();
        holdsKeyboard = holdsKeyboard || surface->isKey();
    }
    // While drawing the keyboard is ours: a tool's letter or Escape would
    // otherwise also reach the program that had it.
    if (interactive && !holdsKeyboard)
        if (const std::optional<PresentationSurfacePort*> pointed = surfaceWithPointer())
            (*pointed)->becomeKey();
    if (m_toolbar)
        m_toolbar->raise();
}

}  // namespace NebrikShared
