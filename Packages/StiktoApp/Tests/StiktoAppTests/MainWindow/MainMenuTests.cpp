// The main menu: its submenus in order, each command's fixed shortcut, and
// who carries each command out.
#include "StiktoApp/MainWindow/MainMenu.h"

#include <QHash>
#include <QKeySequence>
#include <QStringList>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using C = MainMenuCommand;

TEST(MainMenu, SubmenusAndShortcutsInOrder)
{
    const QList<MainMenuSection> menu = MainMenu::build();
    QStringList titles;
    for (const MainMenuSection& section : menu)
        titles << section.title;
    EXPECT_EQ(titles, (QStringList{"Stikto", "File", "Edit", "Stickers", "Window"}));

    QHash<C, QString> shortcuts;
    QStringList order;
    for (const MainMenuSection& section : menu)
        for (const MainMenuItem& item : section.items) {
            order << (item.isSeparator() ? QStringLiteral("-") : toRaw(*item.command));
            if (!item.isSeparator())
                shortcuts.insert(*item.command, item.shortcut.toString(QKeySequence::PortableText));
        }
    EXPECT_EQ(order, (QStringList{"about",
                                  "-",
                                  "settings",
                                  "-",
                                  "quit",
                                  "composeNote",
                                  "pinFile",
                                  "pinWebPage",
                                  "pinClipboard",
                                  "-",
                                  "closeWindow",
                                  "undo",
                                  "redo",
                                  "-",
                                  "cut",
                                  "copy",
                                  "paste",
                                  "selectAll",
                                  "showList",
                                  "showHistory",
                                  "-",
                                  "toggleAll",
                                  "reopenClosed",
                                  "minimize",
                                  "zoom",
                                  "-",
                                  "bringAllToFront"}));
    const QList<std::pair<C, QString>> expected{
        {C::about, ""},
        {C::settings, "Ctrl+,"},
        {C::quit, "Ctrl+Q"},
        {C::composeNote, "Ctrl+N"},
        {C::pinFile, "Ctrl+O"},
        {C::pinWebPage, "Ctrl+L"},
        {C::pinClipboard, "Ctrl+Shift+V"},
        {C::closeWindow, "Ctrl+W"},
        {C::undo, "Ctrl+Z"},
        {C::redo, "Ctrl+Shift+Z"},
        {C::selectAll, "Ctrl+A"},
        {C::showList, "Ctrl+0"},
        {C::showHistory, "Ctrl+Y"},
        {C::toggleAll, ""},
        {C::reopenClosed, "Ctrl+Shift+T"},
        {C::minimize, "Ctrl+M"},
        {C::zoom, ""},
    };
    for (const auto& [command, shortcut] : expected)
        EXPECT_EQ(shortcuts.value(command), shortcut) << toRaw(command).toStdString();
}

TEST(MainMenu, TheWindowCarriesOutItsOwnCommandsAndTheApplicationTheRest)
{
    for (C command : allCases<C>()) {
        const bool window = MainMenu::isWindowCommand(command);
        const bool application = command == C::about || command == C::settings || command == C::quit ||
                                 command == C::composeNote || command == C::pinFile || command == C::pinWebPage ||
                                 command == C::pinClipboard || command == C::showList || command == C::showHistory ||
                                 command == C::toggleAll || command == C::reopenClosed;
        EXPECT_NE(window, application) << toRaw(command).toStdString();
    }
}

}  // namespace
}  // namespace StiktoApp
