#include "NebrikShared/Presentation/PresentationMenus.h"

#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationSurfaceSet.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QHash>

namespace NebrikShared {

namespace Prefs = PresentationPreferences;
using Mode = PresentationInputMode;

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

PresentationMenus::PresentationMenus(PresentationController& controller, PresentationSurfaceSet& surfaces)
    : m_controller(controller), m_surfaces(surfaces)
{}

PresentationMenus::~PresentationMenus()
{
    *m_alive = false;
}

void PresentationMenus::popUp(const QList<PresentationMenuItem>& items, std::optional<QRectF> near)
{
    const PresentationServices& services = m_controller.services();
    if (!services.popUpMenu)
        return;
    QList<Platform::ScreenInfo> screens;
    for (const RecordingScreen& screen : m_surfaces.allScreens())
        screens.append(screen.info);
    const double height = services.menuHeight ? services.menuHeight(int(items.size())) : 0;
    const QPointF pointer = services.pointer ? services.pointer() : QPointF();
    services.popUpMenu(items, presentationMenuOrigin(near, height, pointer, screens));
}

void PresentationMenus::presentEffectsMenu(std::optional<QRectF> near)
{
    const std::shared_ptr<PresentationEffectsPort>& effects = m_controller.services().effects;
    QList<PresentationMenuItem> items;
    const std::weak_ptr<bool> alive = m_alive;
    for (PresentationEffect effect : PresentationEffects::offered()) {
        PresentationMenuItem item;
        item.title = L(PresentationEffects::titleKey(effect));
        item.key = PresentationEffects::shortcutKey(effect);
        item.checked = effects && effects->options().value(effect, false);
        item.action = [this, alive, effect] {
            if (!alive.expired())
                m_controller.toggleEffect(effect);
        };
        items.append(item);
    }
    popUp(items, near);
}

void PresentationMenus::presentSnapshotMenu(std::optional<QRectF> near)
{
    const std::weak_ptr<bool> alive = m_alive;
    const auto snapshot = [this, alive](bool withBackground) {
        return [this, alive, withBackground] {
            if (!alive.expired())
                m_controller.saveSnapshot(withBackground);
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

void PresentationMenus::presentToolbarMenu(QPointF point)
{
    const PresentationServices& services = m_controller.services();
    if (!m_controller.isActive() || !services.popUpLiveMenu)
        return;
    const PresentationToolbarModel& model = m_controller.toolbarModel();
    const bool ink = model.hasInk();
    const LiveContextMenuContext context(LiveContextMenuContext::Toolbar{}, model.tool(), model.color(), std::nullopt,
                                         ink, ink, false, menuEnvironment());
    const std::weak_ptr<bool> alive = m_alive;
    services.popUpLiveMenu(context, point, [this, alive](const LiveContextMenuAction& action) {
        if (!alive.expired())
            toolbarMenuAction(action);
    });
}

LiveContextMenuEnvironment PresentationMenus::menuEnvironment() const
{
    const PresentationServices& services = m_controller.services();
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::presentationTools();
    environment.backdrop = m_controller.toolbarModel().backdrop();
    environment.offersBackdrop = true;
    const QHash<PresentationEffect, bool> options =
        services.effects ? services.effects->options() : QHash<PresentationEffect, bool>();
    for (PresentationEffect effect : PresentationEffects::offered())
        environment.effects.append({PresentationEffects::tag(effect), L(PresentationEffects::titleKey(effect)),
                                    options.value(effect, false),
                                    LiveContextMenuKey{PresentationEffects::shortcutKey(effect), {}}});
    environment.magnifier = m_controller.magnifier() != nullptr;
    environment.offersPassthrough = true;
    environment.offersExit = true;
    environment.offersToolbarReset = true;
    if (services.defaults)
        environment.scope = Prefs::scope(*services.defaults);
    environment.offersSnapshot = true;
    return environment;
}

std::optional<LiveContextMenuEnvironment> PresentationMenus::canvasMenuEnvironment() const
{
    if (!m_controller.isActive() || m_controller.mode() == Mode::passthrough)
        return std::nullopt;
    return menuEnvironment();
}

void PresentationMenus::performMenuAction(const LiveContextMenuAction& action)
{
    using Kind = LiveContextMenuAction::Kind;
    switch (action.kind) {
    case Kind::color: m_controller.selectColor(action.color); break;
    case Kind::tool: m_controller.selectTool(action.tool); break;
    case Kind::backdrop: m_controller.setBackdrop(action.backdrop); break;
    case Kind::effect:
        for (PresentationEffect effect : PresentationEffects::offered())
            if (PresentationEffects::tag(effect) == action.effect)
                m_controller.toggleEffect(effect);
        break;
    case Kind::snapshot: m_controller.saveSnapshot(action.withBackground); break;
    case Kind::toggleMagnifier: m_controller.toggleMagnifier(); break;
    case Kind::passthrough: m_controller.setMode(Mode::passthrough); break;
    case Kind::exitPresentation: m_controller.stop(); break;
    case Kind::resetToolbarPosition:
        if (PresentationToolbarPort* toolbar = m_controller.toolbar())
            toolbar->resetPosition();
        break;
    case Kind::toggleScope: m_controller.toggleScope(); break;
    default:
        // The canvas carries out its own element and history actions.
        break;
    }
}

void PresentationMenus::toolbarMenuAction(const LiveContextMenuAction& action)
{
    using Kind = LiveContextMenuAction::Kind;
    if (action.kind == Kind::snapshot) {
        m_controller.saveSnapshot(action.withBackground);
    } else if (action.kind == Kind::toggleScope) {
        m_controller.toggleScope();
    } else if (LiveCanvasLogic* canvas = m_surfaces.canvasWithPointer()) {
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
            m_controller.refreshInkFlag();
            break;
        default: performMenuAction(action); break;
        }
    }
}

}  // namespace NebrikShared
