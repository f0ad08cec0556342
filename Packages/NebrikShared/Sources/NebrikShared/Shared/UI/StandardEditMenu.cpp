#include "NebrikShared/Shared/UI/StandardEditMenu.h"

#include "NebrikShared/Shared/UI/EditAction.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace NebrikShared {

namespace StandardEditMenu {

namespace {

std::unique_ptr<QMenuBar>& slot()
{
    static std::unique_ptr<QMenuBar> menu;
    return menu;
}

void addEditItem(QMenu* menu, const QString& title, EditAction action, const QKeySequence& shortcut)
{
    QAction* item = menu->addAction(title);
    item->setShortcut(shortcut);
    // The selector, for finding items by what they do.
    item->setData(toRaw(action));
    QObject::connect(item, &QAction::triggered, [action] { ResponderChain::send(action); });
}

}  // namespace

QMenuBar* mainMenu()
{
    return slot().get();
}

void setMainMenu(std::unique_ptr<QMenuBar> menu)
{
    slot() = std::move(menu);
}

std::unique_ptr<QMenuBar> makeMainMenu()
{
    auto bar = std::make_unique<QMenuBar>();
    QMenu* application = bar->addMenu(QString());
    QAction* quit = application->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setData(QStringLiteral("terminate:"));
    // exit(), not quit(): quit() asks every window to close first, and sticker
    // windows asked to close really close.
    QObject::connect(quit, &QAction::triggered, [] { QCoreApplication::exit(0); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    addEditItem(edit, QStringLiteral("Undo"), EditAction::undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    addEditItem(edit, QStringLiteral("Redo"), EditAction::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    addEditItem(edit, QStringLiteral("Cut"), EditAction::cut, QKeySequence(Qt::CTRL | Qt::Key_X));
    addEditItem(edit, QStringLiteral("Copy"), EditAction::copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    addEditItem(edit, QStringLiteral("Paste"), EditAction::paste, QKeySequence(Qt::CTRL | Qt::Key_V));
    addEditItem(edit, QStringLiteral("Select All"), EditAction::selectAll, QKeySequence(Qt::CTRL | Qt::Key_A));
    return bar;
}

void installIfNeeded()
{
    const QMenuBar* current = mainMenu();
    if (current) {
        for (const QAction* top : current->actions())
            if (top->menu() && top->menu()->title() == QLatin1String("Edit"))
                return;
    }
    setMainMenu(makeMainMenu());
}

bool mainMenuContainsPaste(const QMenuBar* menu)
{
    if (!menu)
        return false;
    const QString paste = toRaw(EditAction::paste);
    for (const QAction* top : menu->actions()) {
        if (!top->menu())
            continue;
        for (const QAction* item : top->menu()->actions())
            if (item->data().toString() == paste)
                return true;
    }
    return false;
}

}  // namespace StandardEditMenu

}  // namespace NebrikShared
