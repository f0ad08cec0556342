#include "StiktoApp/MainWindow/MainMenu.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace StiktoApp::MainMenu {

namespace {

using NebrikShared::L;
using C = MainMenuCommand;

MainMenuItem item(C command, const QString& title, QKeySequence shortcut = {})
{
    return {command, title, shortcut};
}

const MainMenuItem separator{};

}  // namespace

QList<MainMenuSection> build()
{
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    const auto shiftCtrl = [](int key) { return QKeySequence(Qt::SHIFT | Qt::CTRL | key); };
    return {
        {L("stikto.mainMenu.app"),
         {item(C::about, L("stikto.mainMenu.about")), separator,
          item(C::settings, L("menu.settings"), ctrl(Qt::Key_Comma)), separator,
          item(C::quit, L("menu.quit"), ctrl(Qt::Key_Q))}},
        {L("stikto.mainMenu.file"),
         {item(C::composeNote, L("stikto.action.compose"), ctrl(Qt::Key_N)),
          item(C::pinFile, L("stikto.action.pinFile"), ctrl(Qt::Key_O)),
          item(C::pinWebPage, L("stikto.menu.pinWeb"), ctrl(Qt::Key_L)),
          item(C::pinClipboard, L("stikto.action.pinClipboard"), shiftCtrl(Qt::Key_V)), separator,
          item(C::closeWindow, L("stikto.mainMenu.closeWindow"), ctrl(Qt::Key_W))}},
        {L("stikto.mainMenu.edit"),
         {item(C::undo, L("stikto.mainMenu.undo"), ctrl(Qt::Key_Z)),
          item(C::redo, L("stikto.mainMenu.redo"), shiftCtrl(Qt::Key_Z)), separator,
          item(C::cut, L("stikto.mainMenu.cut"), ctrl(Qt::Key_X)),
          item(C::copy, L("stikto.mainMenu.copy"), ctrl(Qt::Key_C)),
          item(C::paste, L("stikto.mainMenu.paste"), ctrl(Qt::Key_V)),
          item(C::selectAll, L("stikto.mainMenu.selectAll"), ctrl(Qt::Key_A))}},
        {L("stikto.mainMenu.stickers"),
         {item(C::showList, L("stikto.menu.showList"), ctrl(Qt::Key_0)),
          item(C::showHistory, L("stikto.menu.showHistory"), ctrl(Qt::Key_Y)), separator,
          item(C::toggleAll, L("stikto.action.toggleAll")),
          item(C::reopenClosed, L("stikto.action.reopenClosed"), shiftCtrl(Qt::Key_T))}},
        {L("stikto.mainMenu.window"),
         {item(C::minimize, L("stikto.mainMenu.minimize"), ctrl(Qt::Key_M)), item(C::zoom, L("stikto.mainMenu.zoom")),
          separator, item(C::bringAllToFront, L("stikto.mainMenu.bringAllToFront"))}},
    };
}

bool isWindowCommand(MainMenuCommand command)
{
    switch (command) {
    case C::closeWindow:
    case C::undo:
    case C::redo:
    case C::cut:
    case C::copy:
    case C::paste:
    case C::selectAll:
    case C::minimize:
    case C::zoom:
    case C::bringAllToFront: return true;
    default: return false;
    }
}

}  // namespace StiktoApp::MainMenu
