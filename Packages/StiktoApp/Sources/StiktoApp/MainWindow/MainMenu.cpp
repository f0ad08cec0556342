#include "StiktoApp/MainWindow/MainMenu.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace StiktoApp::MainMenu {

namespace {

using NebrikShared::L;
using C = ApplicationCommand;
using W = MainWindowCommand;

MainMenuItem item(C command, const QString& title, QKeySequence shortcut = {})
{
    return {command, std::nullopt, title, shortcut};
}

MainMenuItem item(W command, const QString& title, QKeySequence shortcut = {})
{
    return {std::nullopt, command, title, shortcut};
}

const MainMenuItem separator{};

}  // namespace

QList<MainMenuSection> build()
{
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    const auto shiftCtrl = [](int key) { return QKeySequence(Qt::SHIFT | Qt::CTRL | key); };
    return {
        {L("stikto.mainMenu.app"),
         {item(C::openAbout, L("stikto.mainMenu.about")), separator,
          item(C::openSettings, L("menu.settings"), ctrl(Qt::Key_Comma)), separator,
          item(C::quit, L("menu.quit"), ctrl(Qt::Key_Q))}},
        {L("stikto.mainMenu.file"),
         {item(C::composeNote, L("stikto.action.compose"), ctrl(Qt::Key_N)),
          item(C::pinFile, L("stikto.action.pinFile"), ctrl(Qt::Key_O)),
          item(C::pinWebPage, L("stikto.menu.pinWeb"), ctrl(Qt::Key_L)),
          item(C::pinClipboard, L("stikto.action.pinClipboard"), shiftCtrl(Qt::Key_V)), separator,
          item(W::closeWindow, L("stikto.mainMenu.closeWindow"), ctrl(Qt::Key_W))}},
        {L("stikto.mainMenu.edit"),
         {item(W::undo, L("stikto.mainMenu.undo"), ctrl(Qt::Key_Z)),
          item(W::redo, L("stikto.mainMenu.redo"), shiftCtrl(Qt::Key_Z)), separator,
          item(W::cut, L("stikto.mainMenu.cut"), ctrl(Qt::Key_X)),
          item(W::copy, L("stikto.mainMenu.copy"), ctrl(Qt::Key_C)),
          item(W::paste, L("stikto.mainMenu.paste"), ctrl(Qt::Key_V)),
          item(W::selectAll, L("stikto.mainMenu.selectAll"), ctrl(Qt::Key_A))}},
        {L("stikto.mainMenu.stickers"),
         {item(C::showMainWindow, L("stikto.menu.showList"), ctrl(Qt::Key_0)),
          item(C::showHistory, L("stikto.menu.showHistory"), ctrl(Qt::Key_Y)), separator,
          item(C::toggleAll, L("stikto.action.toggleAll")),
          item(C::reopenClosed, L("stikto.action.reopenClosed"), shiftCtrl(Qt::Key_T))}},
        {L("stikto.mainMenu.window"),
         {item(W::minimize, L("stikto.mainMenu.minimize"), ctrl(Qt::Key_M)), item(W::zoom, L("stikto.mainMenu.zoom")),
          separator, item(W::bringAllToFront, L("stikto.mainMenu.bringAllToFront"))}},
    };
}

}  // namespace StiktoApp::MainMenu
