#pragma once
// The application's sticker-menu items as menu actions, submenus included; and
// the prompt that asks for a new group's name.
#include "StiktoApp/AppLifecycle/StickerMenuExtras.h"

#include <QList>
#include <optional>

class QAction;
class QWidget;

namespace StiktoApp {

// The caller owns the actions; each submenu goes with its action.
QList<QAction*> makeStickerMenuActions(const QList<StickerMenuItem>& items);

// An alert with a 260 × 24 name field holding the default name, focused, and
// the buttons Create and Cancel; the text typed when Create was chosen.
std::optional<QString> askNewGroupName(const QString& defaultName, QWidget* parent = nullptr);

}  // namespace StiktoApp
