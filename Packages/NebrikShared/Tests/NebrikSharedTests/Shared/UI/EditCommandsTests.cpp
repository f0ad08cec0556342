// Editing shortcuts without a menu, and the minimal main menu.
#include "NebrikPasteboard/OwnPasteboardLedger.h"
#include "NebrikShared/Shared/UI/EditAction.h"
#include "NebrikShared/Shared/UI/StandardEditMenu.h"
#include "NebrikShared/Shared/UI/TextInputEditingCommands.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikPasteboard;
using namespace NebrikShared;

namespace Commands = TextInputEditingCommands;

namespace {

QKeyEvent key(int k, Qt::KeyboardModifiers modifiers)
{
    return QKeyEvent(QEvent::KeyPress, k, modifiers);
}

// A window with a text field and a button, the field focused.
struct Window {
    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        field = new QLineEdit("quick brown fox", &widget);
        button = new QPushButton("OK", &widget);
        layout->addWidget(field);
        layout->addWidget(button);
        widget.show();
        widget.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
        field->setFocus();
        field->deselect();
    }
    QWidget widget;
    QLineEdit* field;
    QPushButton* button;
};

}  // namespace

TEST(TextInputEditingCommands, KeysMapToActionsWithCommandAndWithoutControl)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<EditAction> action;
    };
    // Command is Ctrl, Control is Meta (Super) inside the program.
    const Case cases[] = {
        {Qt::Key_Z, Qt::ControlModifier, EditAction::undo},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, EditAction::redo},
        {Qt::Key_C, Qt::ControlModifier, EditAction::copy},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, EditAction::copy},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, EditAction::copy},
        {Qt::Key_X, Qt::ControlModifier, EditAction::cut},
        {Qt::Key_V, Qt::ControlModifier, EditAction::paste},
        {Qt::Key_A, Qt::ControlModifier, EditAction::selectAll},
        {Qt::Key_C, Qt::ControlModifier | Qt::MetaModifier, std::nullopt},
        {Qt::Key_C, Qt::MetaModifier, std::nullopt},
        {Qt::Key_C, Qt::NoModifier, std::nullopt},
        {Qt::Key_B, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Control, Qt::ControlModifier, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Commands::selector(key(c.key, c.modifiers)), c.action) << c.key << " " << int(c.modifiers);
}

TEST(TextInputEditingCommands, UndoAndRedoStayAwayFromAnEmptySearchField)
{
    EXPECT_FALSE(Commands::shouldForward(key(Qt::Key_Z, Qt::ControlModifier), true));
    EXPECT_FALSE(Commands::shouldForward(key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), true));
    EXPECT_TRUE(Commands::shouldForward(key(Qt::Key_Z, Qt::ControlModifier), false));
    EXPECT_TRUE(Commands::shouldForward(key(Qt::Key_V, Qt::ControlModifier), true));
    EXPECT_TRUE(Commands::shouldForward(key(Qt::Key_Q, Qt::NoModifier), true));
}

TEST(TextInputEditingCommands, CopyWithoutASelectionIsLeftAlone)
{
    Window window;
    Platform::Pasteboard& general = Platform::Pasteboard::general();
    const qint64 before = general.changeCount();
    EXPECT_FALSE(Commands::hasTextSelection(window.field));
    EXPECT_FALSE(Commands::performIfNeeded(key(Qt::Key_C, Qt::ControlModifier), true, Platform::Pasteboard::general()));
    EXPECT_FALSE(Commands::performIfNeeded(key(Qt::Key_X, Qt::ControlModifier), true, Platform::Pasteboard::general()));
    EXPECT_EQ(general.changeCount(), before);
    EXPECT_EQ(window.field->text(), "quick brown fox");
}

TEST(TextInputEditingCommands, CopyAndCutAreRegisteredAsTheProgramsOwn)
{
    Window window;
    Platform::Pasteboard& general = Platform::Pasteboard::general();
    for (bool transient : {true, false}) {
        window.field->setSelection(6, 5);
        ASSERT_TRUE(Commands::hasTextSelection(window.field));
        EXPECT_TRUE(
            Commands::performIfNeeded(key(Qt::Key_C, Qt::ControlModifier), transient, Platform::Pasteboard::general()));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "brown");
        EXPECT_EQ(OwnPasteboardLedger::shared().kind(general.changeCount()),
                  transient ? OwnPasteboardWrite::transient : OwnPasteboardWrite::derived);
        EXPECT_EQ(general.types().contains("application/x-nspasteboard-transient"), transient);
        EXPECT_TRUE(general.types().contains("application/x-nspasteboard-source"));
    }
    window.field->setSelection(0, 6);
    EXPECT_TRUE(Commands::performIfNeeded(key(Qt::Key_X, Qt::ControlModifier), false, Platform::Pasteboard::general()));
    EXPECT_EQ(window.field->text(), "brown fox");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "quick ");
    EXPECT_EQ(OwnPasteboardLedger::shared().kind(general.changeCount()), OwnPasteboardWrite::derived);

    // Paste and undo go through the focused field.
    window.field->selectAll();
    EXPECT_TRUE(Commands::performIfNeeded(key(Qt::Key_V, Qt::ControlModifier), false, Platform::Pasteboard::general()));
    EXPECT_EQ(window.field->text(), "quick ");
    EXPECT_TRUE(Commands::performIfNeeded(key(Qt::Key_Z, Qt::ControlModifier), false, Platform::Pasteboard::general()));
    EXPECT_EQ(window.field->text(), "brown fox");
}

TEST(TextInputEditingCommands, SelectAllGoesToTheFocusedFieldOrIsNotHandled)
{
    Window window;
    EXPECT_TRUE(Commands::performIfNeeded(key(Qt::Key_A, Qt::ControlModifier), false, Platform::Pasteboard::general()));
    EXPECT_EQ(window.field->selectedText(), "quick brown fox");

    window.button->setFocus();
    ASSERT_EQ(QGuiApplication::focusObject(), window.button);
    EXPECT_FALSE(
        Commands::performIfNeeded(key(Qt::Key_A, Qt::ControlModifier), false, Platform::Pasteboard::general()));
    EXPECT_FALSE(
        Commands::performIfNeeded(key(Qt::Key_B, Qt::ControlModifier), false, Platform::Pasteboard::general()));
    // A copy with nothing that copies is not handled either.
    EXPECT_FALSE(
        Commands::performIfNeeded(key(Qt::Key_C, Qt::ControlModifier), false, Platform::Pasteboard::general()));
}

TEST(ResponderChain, EveryActionReachesTheSlotOfItsName)
{
    Window window;
    for (EditAction action : allCases<EditAction>())
        EXPECT_TRUE(ResponderChain::send(action, window.field)) << toRaw(action).toStdString();
    QObject withoutSlots;
    EXPECT_FALSE(ResponderChain::send(EditAction::copy, &withoutSlots));
}

TEST(StandardEditMenu, TheMenuHasQuitAndTheEditItems)
{
    const std::unique_ptr<QMenuBar> bar = StandardEditMenu::makeMainMenu();
    const QList<QAction*> top = bar->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_TRUE(top[0]->menu()->title().isEmpty());
    ASSERT_EQ(top[0]->menu()->actions().size(), 1);
    EXPECT_EQ(top[0]->menu()->actions()[0]->text(), "Quit");
    EXPECT_EQ(top[0]->menu()->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(top[1]->menu()->title(), "Edit");
    QStringList titles, selectors, shortcuts;
    for (const QAction* item : top[1]->menu()->actions()) {
        titles.append(item->isSeparator() ? "-" : item->text());
        selectors.append(item->data().toString());
        shortcuts.append(item->shortcut().toString());
    }
    EXPECT_EQ(titles, (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(selectors, (QStringList{"undo:", "redo:", "", "cut:", "copy:", "paste:", "selectAll:"}));
    EXPECT_EQ(shortcuts, (QStringList{"Ctrl+Z", "Ctrl+Shift+Z", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"}));

    EXPECT_TRUE(StandardEditMenu::mainMenuContainsPaste(bar.get()));
    QMenuBar empty;
    EXPECT_FALSE(StandardEditMenu::mainMenuContainsPaste(&empty));
    EXPECT_FALSE(StandardEditMenu::mainMenuContainsPaste(nullptr));
}

TEST(StandardEditMenu, InstallingKeepsAnEditMenuAndReplacesAMenuWithout)
{
    StandardEditMenu::setMainMenu(nullptr);
    StandardEditMenu::installIfNeeded();
    ASSERT_TRUE(StandardEditMenu::mainMenu());
    EXPECT_TRUE(StandardEditMenu::mainMenuContainsPaste(StandardEditMenu::mainMenu()));

    auto own = std::make_unique<QMenuBar>();
    own->addMenu("File")->addAction("Open");
    own->addMenu("Edit")->addAction("Find");
    QMenuBar* ownPointer = own.get();
    StandardEditMenu::setMainMenu(std::move(own));
    StandardEditMenu::installIfNeeded();
    EXPECT_EQ(StandardEditMenu::mainMenu(), ownPointer);

    auto withoutEdit = std::make_unique<QMenuBar>();
    withoutEdit->addMenu("File")->addAction("Open");
    StandardEditMenu::setMainMenu(std::move(withoutEdit));
    StandardEditMenu::installIfNeeded();
    const QList<QAction*> top = StandardEditMenu::mainMenu()->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[1]->menu()->title(), "Edit");
    StandardEditMenu::setMainMenu(nullptr);
}

TEST(StandardEditMenu, ItemsSendTheirActionToTheFocusedField)
{
    Window window;
    const std::unique_ptr<QMenuBar> bar = StandardEditMenu::makeMainMenu();
    for (QAction* item : bar->actions()[1]->menu()->actions())
        if (item->data() == "selectAll:")
            item->trigger();
    EXPECT_EQ(window.field->selectedText(), "quick brown fox");
}
