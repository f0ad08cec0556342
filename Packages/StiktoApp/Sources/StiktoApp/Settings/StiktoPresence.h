#pragma once
// Where the application shows itself: its tray icon, a taskbar entry, or both.
// The raw values are the case names.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace StiktoApp {

enum class StiktoPresence : std::uint8_t { menuBar, menuBarAndDock, dock };

QString toRaw(StiktoPresence presence);
// Exact and case-sensitive: "MenuBar" gives none.
std::optional<StiktoPresence> stiktoPresenceFromRaw(const QString& raw);
QList<StiktoPresence> allStiktoPresences();
// "stikto.presence." followed by the raw value.
QString titleKey(StiktoPresence presence);

// The tray icon is shown (menuBar and menuBarAndDock).
constexpr bool showsStatusItem(StiktoPresence presence)
{
    return presence != StiktoPresence::dock;
}
// The application has a taskbar entry (menuBarAndDock and dock).
constexpr bool showsInDock(StiktoPresence presence)
{
    return presence != StiktoPresence::menuBar;
}

}  // namespace StiktoApp
