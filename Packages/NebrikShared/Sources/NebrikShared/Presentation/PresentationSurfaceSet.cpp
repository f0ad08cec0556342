#include "NebrikShared/Presentation/PresentationSurfaceSet.h"

#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"

namespace NebrikShared {

namespace Prefs = PresentationPreferences;

// --- Screens.

QList<RecordingScreen> PresentationSurfaceSet::allScreens() const
{
    return m_services.screens ? m_services.screens() : QList<RecordingScreen>();
}

std::optional<RecordingScreen> PresentationSurfaceSet::pointerScreen() const
{
    const QList<RecordingScreen> screens = allScreens();
    if (screens.isEmpty())
        return std::nullopt;
    const QPointF pointer = m_services.pointer ? m_services.pointer() : QPointF();
    for (const RecordingScreen& screen : screens)
        if (Platform::pointerInRect(pointer, screen.info.frame))
            return screen;
    // The first is the primary.
    return screens.first();
}

QList<RecordingScreen> PresentationSurfaceSet::presentedScreens() const
{
    const QList<RecordingScreen> screens = allScreens();
    QList<uint32_t> ids;
    for (const RecordingScreen& screen : screens)
        if (screen.displayID)
            ids.append(*screen.displayID);
    QList<uint32_t> targets;
    if (m_services.defaults && Prefs::scope(*m_services.defaults) == PresentationScope::allScreens) {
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

QList<Platform::ScreenInfo> PresentationSurfaceSet::presentedScreenInfos() const
{
    QList<Platform::ScreenInfo> infos;
    for (const RecordingScreen& screen : presentedScreens())
        infos.append(screen.info);
    return infos;
}

Platform::ScreenInfo PresentationSurfaceSet::toolbarScreen() const
{
    const QList<Platform::ScreenInfo> presented = presentedScreenInfos();
    const std::optional<RecordingScreen> pointer = pointerScreen();
    if (pointer && presented.contains(pointer->info))
        return pointer->info;
    if (!presented.isEmpty())
        return presented.first();
    return pointer ? pointer->info : Platform::ScreenInfo{};
}

void PresentationSurfaceSet::choose(PresentationScope scope)
{
    if (scope == PresentationScope::currentScreen) {
        const std::optional<RecordingScreen> screen = pointerScreen();
        m_presentedDisplayID = screen ? screen->displayID : std::nullopt;
    } else {
        m_presentedDisplayID.reset();
    }
}

// --- Surfaces.

void PresentationSurfaceSet::rebuild(const std::function<void(PresentationSurfacePort&)>& made)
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
        if (!m_services.makeSurface)
            continue;
        std::unique_ptr<PresentationSurfacePort> surface = m_services.makeSurface(screen);
        if (!surface)
            continue;
        if (m_services.makeFrame)
            if (std::unique_ptr<PresentationFramePort> indicator = m_services.makeFrame(screen))
                m_frames[id] = std::move(indicator);
        if (made)
            made(*surface);
        next[id] = std::move(surface);
    }
    for (auto& [id, old] : m_surfaces) {
        old->tearDown();
        if (auto indicator = m_frames.find(id); indicator != m_frames.end()) {
            indicator->second->close();
            m_frames.erase(indicator);
        }
    }
    m_surfaces = std::move(next);
}

void PresentationSurfaceSet::tearDown()
{
    for (auto& [id, frame] : m_frames)
        frame->close();
    m_frames.clear();
    for (auto& [id, surface] : m_surfaces)
        surface->tearDown();
    m_surfaces.clear();
    m_presentedDisplayID.reset();
}

QList<PresentationSurfacePort*> PresentationSurfaceSet::ordered() const
{
    QList<PresentationSurfacePort*> ordered;
    for (const auto& [id, surface] : m_surfaces)
        ordered.append(surface.get());
    return ordered;
}

PresentationSurfacePort* PresentationSurfaceSet::surface(uint32_t displayID) const
{
    const auto found = m_surfaces.find(displayID);
    return found == m_surfaces.end() ? nullptr : found->second.get();
}

PresentationFramePort* PresentationSurfaceSet::frame(uint32_t displayID) const
{
    const auto found = m_frames.find(displayID);
    return found == m_frames.end() ? nullptr : found->second.get();
}

std::optional<PresentationSurfacePort*> PresentationSurfaceSet::withPointer() const
{
    const QList<PresentationSurfacePort*> surfaces = ordered();
    if (surfaces.isEmpty())
        return std::nullopt;
    const QPointF pointer = m_services.pointer ? m_services.pointer() : QPointF();
    for (PresentationSurfacePort* surface : surfaces)
        if (Platform::pointerInRect(pointer, surface->frame()))
            return surface;
    return surfaces.first();
}

LiveCanvasLogic* PresentationSurfaceSet::canvasWithPointer() const
{
    const std::optional<PresentationSurfacePort*> surface = withPointer();
    return surface ? &(*surface)->canvas() : nullptr;
}

// --- All canvases.

bool PresentationSurfaceSet::hasInk() const
{
    for (const auto& [id, surface] : m_surfaces)
        if (surface->canvas().hasStrokes())
            return true;
    return false;
}

bool PresentationSurfaceSet::isEditingText() const
{
    for (const auto& [id, surface] : m_surfaces)
        if (surface->canvas().isEditingText())
            return true;
    return false;
}

QList<uint32_t> PresentationSurfaceSet::windowIDs() const
{
    QList<uint32_t> ids;
    for (const auto& [displayID, surface] : m_surfaces)
        if (const std::optional<uint32_t> id = surface->windowID())
            ids.append(*id);
    return ids;
}

bool PresentationSurfaceSet::ownsWindow(uint32_t windowID) const
{
    for (const auto& [id, surface] : m_surfaces)
        if (surface->windowID() == windowID)
            return true;
    return false;
}

void PresentationSurfaceSet::applyStyle(LiveAnnotationTool tool, const NebrikAnnotation::RGBAColor& color,
                                        double inkLifetime)
{
    for (const auto& [id, surface] : m_surfaces) {
        LiveCanvasLogic& canvas = surface->canvas();
        canvas.tool = tool;
        canvas.setColor(color);
        canvas.setElementLifetime(inkLifetime);
        canvas.fontSize = textSize;
    }
}

void PresentationSurfaceSet::applyBackdrop(LiveAnnotationBackdrop backdrop)
{
    for (const auto& [id, surface] : m_surfaces)
        surface->applyBackdrop(backdrop);
}

void PresentationSurfaceSet::showFrames(bool visible)
{
    for (auto& [id, indicator] : m_frames)
        indicator->setVisible(visible);
}

void PresentationSurfaceSet::finishGestures()
{
    for (const auto& [id, surface] : m_surfaces)
        if (surface->canvas().pointer().isInGesture())
            surface->canvas().endStroke();
}

void PresentationSurfaceSet::applyCanvasInteractivity(bool drawing)
{
    const bool interactive = drawing || isEditingText();
    for (const auto& [id, surface] : m_surfaces) {
        surface->setTakesPointer(interactive);
        surface->canvas().drawingEnabled = interactive;
        if (!interactive)
            surface->canvas().endStroke();
    }
}

void PresentationSurfaceSet::applyInteractivity(bool drawing)
{
    applyCanvasInteractivity(drawing);
    const bool interactive = drawing || isEditingText();
    showFrames(drawing);
    bool holdsKeyboard = false;
    for (const auto& [id, surface] : m_surfaces) {
        surface->setAllowsKey(interactive);
        surface->setCrosshair(interactive);
        if (!interactive && surface->isKey())
            surface->resignKeyWithoutHiding();
        holdsKeyboard = holdsKeyboard || surface->isKey();
    }
    // While drawing the keyboard is ours: a tool's letter or Escape would
    // otherwise also reach the program that had it.
    if (interactive && !holdsKeyboard)
        if (const std::optional<PresentationSurfacePort*> pointed = withPointer())
            (*pointed)->becomeKey();
}

}  // namespace NebrikShared
