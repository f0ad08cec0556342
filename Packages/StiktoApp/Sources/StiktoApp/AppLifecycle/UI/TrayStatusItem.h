#pragma once
// The status item as a tray icon (StatusNotifierItem where the desktop has a
// host, XEmbed otherwise) showing the application's mark. A click opens the
// menu, as the context-menu button does. Where the tray embeds the icon's
// window, drags over it reach the drop callbacks.
#include "StiktoApp/AppLifecycle/StatusItem.h"
#include "StiktoApp/AppLifecycle/UI/StatusItemDropTarget.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

namespace StiktoApp {

class TrayStatusItem final : public StatusItem {
public:
    TrayStatusItem();
    ~TrayStatusItem() override;

    bool isTrayAvailable() const override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    // Qt hides the icon's window when its tray goes away.
    bool takesDrops() const override { return m_dropTarget.iconWindow() && m_dropTarget.iconWindow()->isVisible(); }
    void setMenu(const QList<StatusMenuItem>& items) override;
    void whenShown(std::function<void()> shown) override;

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    StatusItemDropTarget m_dropTarget;
    // Waits for the first drawing of the icon's window (whenShown).
    std::unique_ptr<QObject> m_firstPaint;
};

}  // namespace StiktoApp
