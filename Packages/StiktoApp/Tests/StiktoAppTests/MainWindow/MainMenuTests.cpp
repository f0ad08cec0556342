// The main menu: its submenus in order, each command's fixed shortcut, and
// who carries each command out.
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "StiktoApp/MainWindow/MainMenu.h"

#include <QHash>
#include <QKeySequence>
#include <QSet>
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
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Stickers", "&Window", "&Help"}));

    QHash<QString, QString> shortcuts;
    QStringList order;
    for (const MainMenuSection& section : menu)
        for (const MainMenuItem& item : section.items) {
            order << (item.isSeparator() ? QStringLiteral("-") : nameOf(item));
            if (!item.isSeparator())
                shortcuts.insert(nameOf(item), item.shortcut.toString(QKeySequence::PortableText));
        }
    EXPECT_EQ(
        order,
        (QStringList{"composeNote", "pinFile",   "pinWebPage",     "pinClipboard", "-", "openSettings", "-",
                     "closeWindow", "quit",      "undo",           "redo",         "-", "cut",          "copy",
                     "paste",       "selectAll", "showMainWindow", "showHistory",  "-", "toggleAll",    "reopenClosed",
                     "minimize",    "openAbout"}));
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

// In every interface language, each menu and each item has one mnemonic, no two
// in the same menu share a letter, and the German and French terms are the ones
// Linux programs use.
TEST(MainMenu, EveryTitleHasItsOwnMnemonicInEveryLanguage)
{
    const auto mnemonic = [](const QString& title) -> QChar {
        QString bare = title;
        bare.replace(QStringLiteral("&&"), QString());
        const qsizetype at = bare.indexOf(u'&');
        return at >= 0 && at + 1 < bare.size() ? bare[at + 1].toLower() : QChar();
    };
    const auto checkUnique = [&](const QStringList& titles, const std::string& where) {
        QSet<QChar> seen;
        for (const QString& title : titles) {
            const QChar letter = mnemonic(title);
            EXPECT_FALSE(letter.isNull()) << where << ": " << title.toStdString();
            EXPECT_FALSE(seen.contains(letter)) << where << ": " << title.toStdString();
            seen.insert(letter);
        }
    };
    for (const NebrikShared::AppLanguage language : allCases<NebrikShared::AppLanguage>()) {
        if (language == NebrikShared::AppLanguage::system)
            continue;
        NebrikShared::LocalizationManager::shared().apply(language);
        const std::string code = toRaw(language).toStdString();
        const QList<MainMenuSection> menu = MainMenu::build();
        QStringList sectionTitles;
        for (const MainMenuSection& section : menu) {
            sectionTitles << section.title;
            QStringList itemTitles;
            for (const MainMenuItem& item : section.items)
                if (!item.isSeparator())
                    itemTitles << item.title;
            checkUnique(itemTitles, code + " " + section.title.toStdString());
        }
        checkUnique(sectionTitles, code);
        if (language == NebrikShared::AppLanguage::de) {
            EXPECT_EQ(sectionTitles.first(), "&Datei");
            EXPECT_EQ(sectionTitles.last(), "&Hilfe");
        }
        if (language == NebrikShared::AppLanguage::fr) {
            EXPECT_TRUE(QString(menu.first().items[5].title).remove(u'&').startsWith(u"Paramètres"_qs));
        }
        if (language == NebrikShared::AppLanguage::ja) {
            EXPECT_EQ(sectionTitles.first(), u"ファイル(&F)"_qs);
        }
    }
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en);
}

}  // namespace
}  // namespace StiktoApp
