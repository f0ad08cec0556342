#pragma once
// The application's main menu as plain values: its submenus, their items'
// titles and fixed shortcuts (Command is Ctrl). On this desktop it is the main
// window's menu bar. Items whose work is the window's own (closing it, the
// editing commands of the focused field, minimising) are carried out by the
// window; the others by the application.
//
// Only items the program can carry out are listed: the platform's application
// hiding and Services menu have no counterpart here.
#include "StiktoApp/RawEnum.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace StiktoApp {

enum class MainMenuCommand : std::uint8_t {
    about,
    settings,
    quit,
    composeNote,
    pinFile,
    pinWebPage,
    pinClipboard,
    closeWindow,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    showList,
    showHistory,
    toggleAll,
    reopenClosed,
    minimize,
    zoom,
    bringAllToFront
};
RawTexts<u"about", u"settings", u"quit", u"composeNote", u"pinFile", u"pinWebPage", u"pinClipboard", u"closeWindow",
         u"undo", u"redo", u"cut", u"copy", u"paste", u"selectAll", u"showList", u"showHistory", u"toggleAll",
         u"reopenClosed", u"minimize", u"zoom", u"bringAllToFront">
    rawValues(MainMenuCommand);

struct MainMenuItem {
    // None: a separator.
    std::optional<MainMenuCommand> command;
    QString title;
    QKeySequence shortcut;
    bool isSeparator() const { return !command; }
};

struct MainMenuSection {
    QString title;
    QList<MainMenuItem> items;
};

namespace MainMenu {

// Built afresh in the interface language each time.
QList<MainMenuSection> build();
// Whether the window carries the command out itself.
bool isWindowCommand(MainMenuCommand command);

}  // namespace MainMenu

}  // namespace StiktoApp
