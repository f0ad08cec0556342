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
    const QList<QString> titles = Presentation::menuTitles(items);
    for (qsizetype n = 0; n < items.size(); ++n) {
        const PinnedImageContextMenu::Item& item = items[n];
        if (Presentation::hasSeparatorBefore(item.action)) {
            if (item.action == Action::close && !extras.isEmpty()) {
                addSeparator();
                for (QAction* extra : extras)
                    addStandIn(*this, extra);
            }
            addSeparator();
        }
        // The key goes into the shortcut column as text, not as a shortcut of
        // the action: the menu runs its keys itself while it is open, and the
        // sticker its own. Close shows "Esc", Edit the sticker's Return and
        // Translate Shift+T, as their displays ask.
        QString key = Presentation::keyEquivalentDisplayOverride(item).value_or(QString());
        if (key.isEmpty() && Presentation::showsKeyBeside(item.action)) {
            const QKeySequence keys = Presentation::keySequence(item.action);
            key = keys.isEmpty() ? QString() : ShortcutText::of(keys[0]);
        }
        QAction* action = addAction(key.isEmpty() ? titles[n] : titles[n] + u'\t' + key);
        if (item.isChecked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        m_actions.append({action, item.action});
    }
    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        if (const auto item = actionOf(action))
            m_choice = *item;
        else if (QAction* extra = extraOf(action))
            m_choice = PinnedContextMenuChoice(extra);
    });
}

QAction* PinnedImageContextMenuWidget::addStandIn(QMenu& menu, QAction* extra)
{
    auto* standIn = new QAction(extra->icon(), extra->text(), &menu);
    standIn->setSeparator(extra->isSeparator());
    standIn->setEnabled(extra->isEnabled());
    standIn->setCheckable(extra->isCheckable());
    standIn->setChecked(extra->isChecked());
    if (const QMenu* submenu = extra->menu()) {
        auto* copy = new QMenu(extra->text(), &menu);
        for (QAction* child : submenu->actions())
            addStandIn(*copy, child);
        standIn->setMenu(copy);
    }
    menu.addAction(standIn);
    m_standIns.append(std::pair<QAction*, QAction*>(standIn, extra));
    return standIn;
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

QAction* PinnedImageContextMenuWidget::extraOf(const QAction* action) const
{
    for (const auto& [standIn, extra] : m_standIns)
        if (standIn == action)
            return extra;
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
            m_choice = modelAction;
            hide();
            return;
        }
    }
    QMenu::keyPressEvent(event);
}

PinnedContextMenuChoice PinnedImageContextMenuWidget::popUp(const QList<PinnedImageContextMenu::Item>& items,
                                                            const QList<QAction*>& extras, const QPoint& at)
{
    PinnedImageContextMenuWidget menu(items, extras);
    menu.exec(at);
    return menu.choice();
}

}  // namespace NebrikShared
