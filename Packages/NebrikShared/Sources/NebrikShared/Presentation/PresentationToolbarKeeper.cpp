#include "NebrikShared/Presentation/PresentationToolbarKeeper.h"

#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationSurfaceSet.h"
#include "NebrikShared/Presentation/PresentationToolbarPorts.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

namespace Prefs = PresentationPreferences;
using Mode = PresentationInputMode;

PresentationToolbarKeeper::PresentationToolbarKeeper(PresentationController& controller,
                                                     PresentationSurfaceSet& surfaces)
    : m_controller(controller), m_surfaces(surfaces)
{}

PresentationToolbarKeeper::~PresentationToolbarKeeper()
{
    *m_alive = false;
}

void PresentationToolbarKeeper::show()
{
    const PresentationServices& services = m_controller.services();
    if (m_toolbar || !services.makeToolbar)
        return;
    m_toolbar = services.makeToolbar();
    if (!m_toolbar)
        return;
    PresentationController& controller = m_controller;
    const std::weak_ptr<bool> alive = m_alive;
    const auto guarded = [&controller, alive](auto&& action) {
        return [&controller, alive, action](auto&&... args) {
            if (!alive.expired())
                (controller.*action)(args...);
        };
    };
    m_toolbar->allowedScreens = [this, alive, screens = services.screens] {
        if (!alive.expired())
            return m_surfaces.presentedScreenInfos();
        QList<Platform::ScreenInfo> all;
        for (const RecordingScreen& screen : screens ? screens() : QList<RecordingScreen>())
            all.append(screen.info);
        return all;
    };
    m_toolbar->onRightClick = guarded(&PresentationController::presentToolbarMenu);
    m_toolbar->onDockChanged = [&controller, alive](std::optional<PresentationToolbarDocking> dock) {
        if (!alive.expired() && controller.services().defaults)
            Prefs::setToolbarDock(dock, *controller.services().defaults);
    };
    PresentationToolbarPorts actions;
    actions.selectTool = guarded(&PresentationController::selectTool);
    actions.selectColor = guarded(&PresentationController::selectColor);
    actions.toggleMode = [&controller, alive] {
        if (alive.expired())
            return;
        if (controller.isActive())
            controller.setMode(controller.mode() == Mode::passthrough ? Mode::annotate : Mode::passthrough);
        else
            controller.start(true);
    };
    actions.undo = guarded(&PresentationController::undo);
    actions.clear = guarded(&PresentationController::clearAll);
    actions.cycleBackdrop = guarded(&PresentationController::cycleBackdrop);
    actions.toggleMagnifier = guarded(&PresentationController::toggleMagnifier);
    actions.presentEffectsMenu = guarded(&PresentationController::presentEffectsMenu);
    actions.presentSnapshotMenu = guarded(&PresentationController::presentSnapshotMenu);
    actions.close = guarded(&PresentationController::stop);
    std::optional<PresentationToolbarDocking> dock;
    if (services.defaults)
        dock = Prefs::toolbarDock(*services.defaults);
    m_toolbar->show(m_controller.toolbarModel(), std::move(actions), m_surfaces.toolbarScreen(), dock);
}

void PresentationToolbarKeeper::close()
{
    if (m_toolbar)
        m_toolbar->close();
    m_toolbar.reset();
}

void PresentationToolbarKeeper::raise()
{
    if (m_toolbar)
        m_toolbar->raise();
}

void PresentationToolbarKeeper::screensDidChange()
{
    if (!m_toolbar)
        return;
    std::optional<Platform::ScreenInfo> host = m_toolbar->hostScreen();
    if (!host) {
        const QList<RecordingScreen> screens = m_surfaces.allScreens();
        if (!screens.isEmpty())
            host = screens.first().info;
    }
    if (host)
        m_toolbar->keepOn(*host);
    keepOnPresentedScreen();
}

void PresentationToolbarKeeper::keepOnPresentedScreen()
{
    if (!m_toolbar)
        return;
    const QList<Platform::ScreenInfo> presented = m_surfaces.presentedScreenInfos();
    const std::optional<Platform::ScreenInfo> host = m_toolbar->hostScreen();
    if (host && !presented.isEmpty() && !presented.contains(*host))
        m_toolbar->move(presented.first());
}

}  // namespace NebrikShared
