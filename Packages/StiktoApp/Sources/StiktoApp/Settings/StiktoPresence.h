#pragma once
// Where the application shows itself: its tray icon, a taskbar entry, or both.
// The raw values are the case names.
#include "StiktoApp/RawEnum.h"

#include <QString>
#include <cstdint>

namespace StiktoApp {

enum class StiktoPresence : std::uint8_t { menuBar, menuBarAndDock, dock };
RawTexts<u"menuBar", u"menuBarAndDock", u"dock"> rawValues(StiktoPresence);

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
