#include "StiktoApp/MainWindow/UI/MenuItems.h"

#include "StiktoApp/MainWindow/ClosureMenuItem.h"
#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"

#include <QMenu>

namespace StiktoApp {

void appendMenuItems(QMenu& menu, const QList<MainWindowMenuItem>& items)
{
    const QColor color = menu.palette().color(QPalette::Text);
    for (const MainWindowMenuItem& item : items) {
        if (item.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        auto* action = new ClosureMenuItem(item.title, item.handler, &menu);
        if (!item.symbol.isEmpty())
            action->setIcon(MainWindowSymbols::icon(item.symbol, color));
        action->setEnabled(item.enabled);
        menu.addAction(action);
    }
}

}  // namespace StiktoApp
