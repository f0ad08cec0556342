#pragma once
// A minimal main menu for applications of the family that build none of their
// own: an application menu with Quit and an Edit menu with Undo, Redo, Cut,
// Copy, Paste and Select All, whose items send their action to the focused
// widget. The titles are fixed English texts.
//
// The application's main menu is kept here for the process; on Linux a window
// shows it by taking it as its menu bar (QMainWindow::setMenuBar).
#include <QMenuBar>
#include <memory>

namespace NebrikShared {

namespace StandardEditMenu {

// The process's main menu, or nullptr when there is none.
QMenuBar* mainMenu();
void setMainMenu(std::unique_ptr<QMenuBar> menu);

// Installs makeMainMenu() unless the main menu already has a menu titled "Edit";
// a main menu without one is replaced as a whole.
void installIfNeeded();
std::unique_ptr<QMenuBar> makeMainMenu();
// Some item of some menu of the menu bar pastes.
bool mainMenuContainsPaste(const QMenuBar* menu);

}  // namespace StandardEditMenu

}  // namespace NebrikShared
