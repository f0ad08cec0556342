#pragma once
// The menus of a presentation: the toolbar's effects and snapshot pop-ups, the
// toolbar's live context menu and the drawing's right-click menu, what they
// offer and what their choices do. A choice acts through its controller's own
// actions; the canvas's element and history actions run on the canvas under
// the pointer. Main thread only.
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"
#include "NebrikShared/Presentation/PresentationPorts.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>

namespace NebrikShared {

class PresentationController;
class PresentationSurfaceSet;

class PresentationMenus {
public:
    PresentationMenus(PresentationController& controller, PresentationSurfaceSet& surfaces);
    ~PresentationMenus();
    PresentationMenus(const PresentationMenus&) = delete;
    PresentationMenus& operator=(const PresentationMenus&) = delete;

    // Beside the button's rectangle, or at the pointer.
    void presentEffectsMenu(std::optional<QRectF> near);
    void presentSnapshotMenu(std::optional<QRectF> near);
    // The toolbar's live context menu at the point, while presenting.
    void presentToolbarMenu(QPointF point);

    // What the live context menu offers; for a canvas only while drawing.
    LiveContextMenuEnvironment menuEnvironment() const;
    std::optional<LiveContextMenuEnvironment> canvasMenuEnvironment() const;
    // A choice of the drawing's menu; the canvas carries out its own actions.
    void performMenuAction(const LiveContextMenuAction& action);
    // A choice of the toolbar's menu: the canvas's actions on the canvas under the pointer.
    void toolbarMenuAction(const LiveContextMenuAction& action);

private:
    void popUp(const QList<PresentationMenuItem>& items, std::optional<QRectF> near);

    PresentationController& m_controller;
    PresentationSurfaceSet& m_surfaces;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
