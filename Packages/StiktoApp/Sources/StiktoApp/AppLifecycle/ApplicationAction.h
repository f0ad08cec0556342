#pragma once
// The application's actions that take no argument, by the names other programs
// use for them (D-Bus ActivateAction, the desktop file's actions).
#include "StiktoApp/RawEnum.h"

#include <cstdint>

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
    quit,
    openSettings,
    openAbout
};
RawTexts<u"pinClipboard", u"pinFile", u"pinWebPage", u"composeNote", u"pickColor", u"toggleAll", u"closeAll",
         u"showMainWindow", u"showHistory", u"reopenClosed", u"reopenAll", u"quit", u"openSettings", u"openAbout">
    rawValues(ApplicationAction);

}  // namespace StiktoApp
