#pragma once
// The application's own commands that take no argument: one table for every
// place that offers them (the tray menu, the main menu's application items,
// other programs' D-Bus ActivateAction and the desktop file's actions), carried
// out in one place, StiktoAppDelegate::perform. The raw values are the names
// other programs use; they do not change. The global hot keys and the stikto:
// URL commands keep enumerations of their own: their names are stored and
// spoken by other programs.
#include "StiktoApp/RawEnum.h"

#include <cstdint>

namespace StiktoApp {

enum class ApplicationCommand : std::uint8_t {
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
    quit,
    openSettings,
    openAbout,
    showSetAside
};
RawTexts<u"pinClipboard", u"pinFile", u"pinWebPage", u"composeNote", u"pickColor", u"toggleAll", u"closeAll",
         u"showMainWindow", u"showHistory", u"reopenClosed", u"reopenAll", u"quit", u"openSettings", u"openAbout",
         u"showSetAside">
    rawValues(ApplicationCommand);

}  // namespace StiktoApp
