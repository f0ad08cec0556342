#pragma once
// The main window's menus (toolbar, rows, groups) made from their plain items:
// each item a ClosureMenuItem that runs the item's handler.
#include "StiktoApp/MainWindow/StiktoMainWindow.h"

class QMenu;

namespace StiktoApp {

// Appends the items; an item's "&" shows as itself.
void appendMenuItems(QMenu& menu, const QList<MainWindowMenuItem>& items);

}  // namespace StiktoApp
