#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageContextMenuWidget.h"

#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"

#include <QAction>
#include <QKeyEvent>

namespace NebrikShared {

namespace Presentation = PinnedImageContextMenuPresentation;
using PinnedImageContextMenu::Action;

PinnedImageContextMenuWidget::PinnedImageContextMenuWidget(const QList<PinnedImageContextMenu::Item>& items,
                                                           const QList<QAction*>& extras, QWidget* parent)
    : QMenu(parent)
{
    for (const auto& item : items) {
        if (Presentation::hasSeparatorBefore(item.action)) {
            if (item.action == Action::close && !extras.isEmpty()) {
                addSeparator();
                addActions(extras);
            }
            addSeparator();
        }
        // The key goes into the shortcut column as text, not as a shortcut of
        // the action: the menu runs its keys itself while it is open, and they
        // must not fire anywhere else. Close shows "Esc", as its display asks.
        const QKeySequence keys = Presentation::keySequence(item.action);
        const QString key = Presentation::keyEquivalentDisplayOverride(item).value_or(
            keys.isEmpty() ? QString() : ShortcutText::of(keys[0]));
        QString title = Presentation::title(item);
        title.replace(u'&', QStringLiteral("&&"));
        QAction* action = addAction(key.isEmpty() ? title : title + u'\t' + key);
        if (item.isChecked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        m_actions.append({action, item.action});
    }
}

std::optional<Action> PinnedImageContextMenuWidget::actionOf(const QAction* action) const
{
    for (const auto& [menuAction, modelAction] : m_actions)
        if (menuAction == action)
            return modelAction;
    return std::nullopt;
}

QAction* PinnedImageContextMenuWidget::menuAction(Action action) const
{
    for (const auto& [menuAction, modelAction] : m_actions)
        if (modelAction == action)
            return menuAction;
    return nullptr;
}

void PinnedImageContextMenuWidget::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A plain Escape dismisses the menu, as in every menu; it never runs Close,
    // whose key it is only outside the menu.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        QMenu::keyPressEvent(event);
        return;
    }
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(event->key())));
    for (const auto& [menuAction, modelAction] : m_actions) {
        const QKeySequence keys = Presentation::keySequence(modelAction);
        if (!keys.isEmpty() && keys == pressed) {
            // As a click: the menu closes and reports the item.
            event->accept();
            m_keyChoice = modelAction;
            hide();
            return;
        }
    }
    QMenu::keyPressEvent(event);
}

std::optional<Action> PinnedImageContextMenuWidget::popUp(const QList<PinnedImageContextMenu::Item>& items,
                                                          const QList<QAction*>& extras, const QPoint& at)
{
    PinnedImageContextMenuWidget menu(items, extras);
    const QAction* clicked = menu.exec(at);
    if (menu.m_keyChoice)
        return menu.m_keyChoice;
    return clicked ? menu.actionOf(clicked) : std::nullopt;
}

}  // namespace NebrikShared
