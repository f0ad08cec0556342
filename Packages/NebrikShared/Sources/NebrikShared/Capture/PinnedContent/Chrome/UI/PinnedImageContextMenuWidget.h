#pragma once
// A sticker's context menu on screen, made anew on every right click from the
// menu model: separators before shadow, zoom, the transforms and close, the
// program's extra items in their own group before close, checks on the toggles.
// Beside an item stands its key only where that key also works on the sticker
// ("Esc" by Close); every item carries a mnemonic, the menu's own key where
// only the menu answers it ("&Edit"). While the menu is open the items' keys
// choose them as a click would; a plain Escape only dismisses the menu, though
// Close shows it.
//
// Choosing runs nothing: the menu shows stand-ins of the extra items and
// reports the one chosen, so that the sticker runs every choice after the menu
// and the press that opened it are over.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"

#include <QList>
#include <QMenu>
#include <optional>

class QAction;

namespace NebrikShared {

class PinnedImageContextMenuWidget final : public QMenu {
    Q_OBJECT
public:
    // The extra items stay their owner's and are never triggered by the menu.
    PinnedImageContextMenuWidget(const QList<PinnedImageContextMenu::Item>& items, const QList<QAction*>& extras,
                                 QWidget* parent = nullptr);

    // The model item an action of this menu stands for.
    std::optional<PinnedImageContextMenu::Action> actionOf(const QAction* action) const;
    // The menu's action for a model action, if it offers one.
    QAction* menuAction(PinnedImageContextMenu::Action action) const;
    // The extra item an action of this menu (or of its submenus) stands for.
    QAction* extraOf(const QAction* action) const;
    // What was chosen so far: by a key, or by an action of the menu triggered.
    PinnedContextMenuChoice choice() const { return m_choice; }

    // Opens the menu at a point of the screen (Qt's coordinates) and returns what
    // was chosen, by click or key, once it has closed.
    static PinnedContextMenuChoice popUp(const QList<PinnedImageContextMenu::Item>& items,
                                         const QList<QAction*>& extras, const QPoint& at);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* addStandIn(QMenu& menu, QAction* extra);

    QList<std::pair<QAction*, PinnedImageContextMenu::Action>> m_actions;
    QList<std::pair<QAction*, QAction*>> m_standIns;
    PinnedContextMenuChoice m_choice;
};

}  // namespace NebrikShared
