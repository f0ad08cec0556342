#pragma once
// The application's icon in the desktop's tray and the menu it opens. The
// delegate owns one and hands it the menu whole, rebuilt from the current state;
// the real one is a tray icon (UI/TrayStatusItem), tests use a fake.
#include "StiktoApp/AppLifecycle/StatusMenuModel.h"

#include <QList>
#include <QStringList>
#include <functional>

class QMimeData;

namespace StiktoApp {

class StatusItem {
public:
    virtual ~StatusItem() = default;

    // Whether the desktop has a tray that can show the icon.
    virtual bool isTrayAvailable() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Whether drags reach the icon itself (the tray embeds its window); a
    // tray that draws the icon itself never passes one on.
    virtual bool takesDrops() const { return false; }
    // Replaces the menu as a whole.
    virtual void setMenu(const QList<StatusMenuItem>& items) = 0;
    // Runs `shown` once the icon is on screen, where the item can tell (the
    // icon's own window in an XEmbed tray is drawn for the first time); at once
    // where it cannot or there is nothing to wait for. Main thread.
    virtual void whenShown(std::function<void()> shown) { shown(); }

    // Set by the owner: a menu item was chosen.
    std::function<void(ApplicationCommand)> onAction;

    // Set by the owner: a drag over the icon, where the tray shows the icon's
    // own window (XEmbed trays; a StatusNotifierItem host draws the icon
    // itself and never passes a drag on). canAccept judges the drag's MIME
    // types (absent: every drag); onDragEntered follows an accepted entry;
    // onDrop answers whether the drop was taken (absent: refused).
    std::function<bool(const QStringList& mimeTypes)> canAccept;
    std::function<void()> onDragEntered;
    std::function<bool(const QMimeData& data)> onDrop;
};

}  // namespace StiktoApp
