#include "NebrikShared/Capture/Annotation/UI/BarMenuButton.h"

#include "NebrikShared/Capture/Annotation/BarMenuPlacement.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"

#include <QAction>
#include <QMenu>

namespace NebrikShared {

BarMenuButton::BarMenuButton(AnnotationTooltip& tooltip, Platform::ScreenList& screens, QWidget* parent)
    : BarButton(tooltip, parent), m_screens(screens)
{}

QMenu* BarMenuButton::buildMenu(const QList<BarMenuEntry>& entries, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const BarMenuEntry& entry : entries) {
        QAction* item = menu->addAction(entry.title);
        item->setCheckable(entry.isChecked);
        item->setChecked(entry.isChecked);
        item->setEnabled(entry.isEnabled);
        // The action is copied into the item: nothing points back at the button.
        QObject::connect(item, &QAction::triggered, menu, [action = entry.action] {
            if (action)
                action();
        });
    }
    return menu;
}

void BarMenuButton::trigger()
{
    tooltip().cancel();
    const QList<BarMenuEntry> list = entries ? entries() : QList<BarMenuEntry>{};
    if (list.isEmpty())
        return;
    if (m_menu)
        m_menu->close();
    QMenu* menu = buildMenu(list, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    const double height = menu->sizeHint().height();
    const QPointF topLeft =
        BarMenuPlacement::origin(BarTooltip::screenRect(*this), height, BarMenuPlacement::defaultGap,
                                 m_screens.screens(), m_screens.pointerLocation());
    menu->popup(Platform::ScreenGeometry::toQt(topLeft).toPoint());
}

}  // namespace NebrikShared
