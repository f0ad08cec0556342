#pragma once
// The application's actions that take no argument, by the names other programs
// use for them (D-Bus ActivateAction, the desktop file's actions).
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace StiktoApp {

enum class ApplicationAction : std::uint8_t {
    pinClipboard,
    pinFile,
    pinWebPage,
    composeNote,
    pickColor,
    toggleAll,
    closeAll,
    showMainWindow,
    showHistory,
    reopenClosed,
    reopenAll,
    quit
};

QString toRaw(ApplicationAction action);
// Exact names only.
std::optional<ApplicationAction> applicationActionFromRaw(const QString& raw);
QList<ApplicationAction> allApplicationActions();

}  // namespace StiktoApp
