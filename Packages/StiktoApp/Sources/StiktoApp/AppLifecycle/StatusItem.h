#pragma once
// The application's icon in the desktop's tray and the menu it opens. The
// delegate owns one and hands it the menu whole, rebuilt from the current state;
// the real one is a tray icon (UI/TrayStatusItem), tests use a fake.
#include "StiktoApp/AppLifecycle/StatusMenuModel.h"

#include <QList>
#include <functional>

namespace StiktoApp {

class StatusItem {
public:
    virtual ~StatusItem() = default;

    // Whether the desktop has a tray that can show the icon.
    virtual bool isTrayAvailable() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Replaces the menu as a whole.
    virtual void setMenu(const QList<StatusMenuItem>& items) = 0;

    // Set by the owner: a menu item was chosen.
    std::function<void(ApplicationAction)> onAction;
};

}  // namespace StiktoApp
