#pragma once
// A sticker's context menu on screen, made anew on every right click from the
// menu model: separators before shadow, zoom, the transforms and close, the
// program's extra items in their own group before close, checks on the toggles,
// each item's key shown beside it ("Esc" by Close). While the menu is open the
// items' keys run them: the menu closes and the item runs, as a click would;
// a plain Escape only dismisses the menu, though Close shows it.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"

#include <QList>
#include <QMenu>
#include <optional>

class QAction;

namespace NebrikShared {

class PinnedImageContextMenuWidget final : public QMenu {
    Q_OBJECT
public:
    // The extra items stay their owner's; the menu only shows them.
    PinnedImageContextMenuWidget(const QList<PinnedImageContextMenu::Item>& items, const QList<QAction*>& extras,
                                 QWidget* parent = nullptr);

    // The model item an action of this menu stands for.
    std::optional<PinnedImageContextMenu::Action> actionOf(const QAction* action) const;
    // The menu's action for a model action, if it offers one.
    QAction* menuAction(PinnedImageContextMenu::Action action) const;

    // Opens the menu at a point of the screen (Qt's coordinates) and returns the
    // model action chosen, by click or key, once it has closed; nothing when it
    // was dismissed or an extra item was chosen (which has run by then).
    static std::optional<PinnedImageContextMenu::Action> popUp(const QList<PinnedImageContextMenu::Item>& items,
                                                               const QList<QAction*>& extras, const QPoint& at);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<std::pair<QAction*, PinnedImageContextMenu::Action>> m_actions;
    // The item whose key was pressed while the menu was open.
    std::optional<PinnedImageContextMenu::Action> m_keyChoice;

public:
    std::optional<PinnedImageContextMenu::Action> keyChoice() const { return m_keyChoice; }
};

}  // namespace NebrikShared
