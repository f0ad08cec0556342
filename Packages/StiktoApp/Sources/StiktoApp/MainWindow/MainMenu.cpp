#include "StiktoApp/MainWindow/MainMenu.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Text/Mnemonics.h"

namespace StiktoApp::MainMenu {

namespace {

using NebrikShared::L;
using C = ApplicationCommand;
using W = MainWindowCommand;

// Items and sections hold their title's key until build() looks it up.
MainMenuItem item(C command, const char* titleKey, QKeySequence shortcut = {})
{
    return {command, std::nullopt, QString::fromLatin1(titleKey), shortcut};
}

MainMenuItem item(W command, const char* titleKey, QKeySequence shortcut = {})
{
    return {std::nullopt, command, QString::fromLatin1(titleKey), shortcut};
}

const MainMenuItem separator{};

}  // namespace

QList<MainMenuSection> build()
{
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    const auto shiftCtrl = [](int key) { return QKeySequence(Qt::SHIFT | Qt::CTRL | key); };
    // Titles by key: the mnemonic of a title in Japanese or Chinese is the
    // English title's letter.
    QList<MainMenuSection> menu{
        {"stikto.mainMenu.file",
         {item(C::composeNote, "stikto.action.compose", ctrl(Qt::Key_N)),
          item(C::pinFile, "stikto.action.pinFile", ctrl(Qt::Key_O)),
          item(C::pinWebPage, "stikto.menu.pinWeb", ctrl(Qt::Key_L)),
          item(C::pinClipboard, "stikto.action.pinClipboard", shiftCtrl(Qt::Key_V)), separator,
          item(C::openSettings, "menu.settings", ctrl(Qt::Key_Comma)), separator,
          item(W::closeWindow, "stikto.mainMenu.closeWindow", ctrl(Qt::Key_W)),
          item(C::quit, "menu.quit", ctrl(Qt::Key_Q))}},
        {"stikto.mainMenu.edit",
         {item(W::undo, "stikto.mainMenu.undo", ctrl(Qt::Key_Z)),
          item(W::redo, "stikto.mainMenu.redo", shiftCtrl(Qt::Key_Z)), separator,
          item(W::cut, "stikto.mainMenu.cut", ctrl(Qt::Key_X)), item(W::copy, "stikto.mainMenu.copy", ctrl(Qt::Key_C)),
          item(W::paste, "stikto.mainMenu.paste", ctrl(Qt::Key_V)),
          item(W::selectAll, "stikto.mainMenu.selectAll", ctrl(Qt::Key_A))}},
        {"stikto.mainMenu.stickers",
         {item(C::showMainWindow, "stikto.menu.showList", ctrl(Qt::Key_0)),
          item(C::showHistory, "stikto.menu.showHistory", ctrl(Qt::Key_Y)), separator,
          item(C::toggleAll, "stikto.action.toggleAll"),
          item(C::reopenClosed, "stikto.action.reopenClosed", shiftCtrl(Qt::Key_T))}},
        {"stikto.mainMenu.window", {item(W::minimize, "stikto.mainMenu.minimize", ctrl(Qt::Key_M))}},
        {"stikto.mainMenu.help", {item(C::openAbout, "stikto.mainMenu.about")}},
    };
    const auto localize = [&](QList<QString*> titles) {
        QList<QString> local;
        QList<QString> inEnglish;
        for (const QString* key : titles) {
            local.append(L(*key));
            inEnglish.append(NebrikShared::englishText(*key));
        }
        const QList<QString> marked = Platform::Mnemonics::assign(local, inEnglish);
        for (qsizetype i = 0; i < titles.size(); ++i)
            *titles[i] = marked[i];
    };
    QList<QString*> sectionTitles;
    for (MainMenuSection& section : menu) {
        sectionTitles.append(&section.title);
        QList<QString*> itemTitles;
        for (MainMenuItem& entry : section.items)
            if (!entry.isSeparator())
                itemTitles.append(&entry.title);
        localize(itemTitles);
    }
    localize(sectionTitles);
    return menu;
}

}  // namespace StiktoApp::MainMenu
