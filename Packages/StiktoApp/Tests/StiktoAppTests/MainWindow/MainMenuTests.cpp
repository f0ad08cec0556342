// The main menu: its submenus in order, each command's fixed shortcut, and
// who carries each command out.
#include "StiktoApp/MainWindow/MainMenu.h"

#include <QHash>
#include <QKeySequence>
#include <QStringList>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using C = ApplicationCommand;
using W = MainWindowCommand;

QString nameOf(const MainMenuItem& item)
{
    return item.command ? toRaw(*item.command) : toRaw(*item.windowCommand);
}

TEST(MainMenu, SubmenusAndShortcutsInOrder)
{
    const QList<MainMenuSection> menu = MainMenu::build();
    QStringList titles;
    for (const MainMenuSection& section : menu)
        titles << section.title;
    EXPECT_EQ(titles, (QStringList{"Stikto", "File", "Edit", "Stickers", "Window"}));

    QHash<QString, QString> shortcuts;
    QStringList order;
    for (const MainMenuSection& section : menu)
        for (const MainMenuItem& item : section.items) {
            order << (item.isSeparator() ? QStringLiteral("-") : nameOf(item));
            if (!item.isSeparator())
                shortcuts.insert(nameOf(item), item.shortcut.toString(QKeySequence::PortableText));
        }
    EXPECT_EQ(order, (QStringList{"openAbout",
                                  "-",
                                  "openSettings",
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
                                  "showMainWindow",
                                  "showHistory",
                                  "-",
                                  "toggleAll",
                                  "reopenClosed",
                                  "minimize",
                                  "zoom",
                                  "-",
                                  "bringAllToFront"}));
    const QList<std::pair<QString, QString>> expected{
        {toRaw(C::openAbout), ""},
        {toRaw(C::openSettings), "Ctrl+,"},
        {toRaw(C::quit), "Ctrl+Q"},
        {toRaw(C::composeNote), "Ctrl+N"},
        {toRaw(C::pinFile), "Ctrl+O"},
        {toRaw(C::pinWebPage), "Ctrl+L"},
        {toRaw(C::pinClipboard), "Ctrl+Shift+V"},
        {toRaw(W::closeWindow), "Ctrl+W"},
        {toRaw(W::undo), "Ctrl+Z"},
        {toRaw(W::redo), "Ctrl+Shift+Z"},
        {toRaw(W::selectAll), "Ctrl+A"},
        {toRaw(C::showMainWindow), "Ctrl+0"},
        {toRaw(C::showHistory), "Ctrl+Y"},
        {toRaw(C::toggleAll), ""},
        {toRaw(C::reopenClosed), "Ctrl+Shift+T"},
        {toRaw(W::minimize), "Ctrl+M"},
        {toRaw(W::zoom), ""},
    };
    for (const auto& [command, shortcut] : expected)
        EXPECT_EQ(shortcuts.value(command), shortcut) << command.toStdString();
}

TEST(MainMenu, TheWindowCarriesOutItsOwnCommandsAndTheApplicationTheRest)
{
    // Every window command is in the menu; each item is exactly one kind.
    QList<W> windowCommands;
    for (const MainMenuSection& section : MainMenu::build())
        for (const MainMenuItem& item : section.items) {
            EXPECT_FALSE(item.command && item.windowCommand) << nameOf(item).toStdString();
            if (item.windowCommand)
                windowCommands.append(*item.windowCommand);
        }
    EXPECT_EQ(windowCommands, allCases<W>());
}

}  // namespace
}  // namespace StiktoApp
