#pragma once
// The application's main menu as plain values: its submenus, their items'
// titles and fixed shortcuts (Command is Ctrl). On this desktop it is the main
// window's menu bar. Items whose work is the window's own (closing it, the
// editing commands of the focused field, minimising) are carried out by the
// window; the others by the application.
//
// The layout is the one Linux programs share: no menu named after the program;
// Settings… and Quit under File, About under Help. Only items the program can
// carry out are listed: application hiding, the Services menu, zooming a window
// and bringing all windows to front have nothing behind them on X11.
//
// Every title carries a mnemonic ("&File"), one free letter per menu.
#include "StiktoApp/AppLifecycle/ApplicationCommand.h"
#include "StiktoApp/RawEnum.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace StiktoApp {

// The commands the main window carries out itself.
enum class MainWindowCommand : std::uint8_t { closeWindow, undo, redo, cut, copy, paste, selectAll, minimize };
RawTexts<u"closeWindow", u"undo", u"redo", u"cut", u"copy", u"paste", u"selectAll", u"minimize">
    rawValues(MainWindowCommand);

struct MainMenuItem {
    // One of the two, or neither for a separator: the application's command or
    // the window's own.
    std::optional<ApplicationCommand> command;
    std::optional<MainWindowCommand> windowCommand;
    QString title;
    QKeySequence shortcut;
    bool isSeparator() const { return !command && !windowCommand; }
};

struct MainMenuSection {
    QString title;
    QList<MainMenuItem> items;
};

namespace MainMenu {

// Built afresh in the interface language each time, titles with their
// mnemonics.
QList<MainMenuSection> build();

}  // namespace MainMenu

}  // namespace StiktoApp
