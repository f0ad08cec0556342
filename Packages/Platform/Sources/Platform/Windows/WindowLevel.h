#pragma once
// The levels of our own windows, lowest first. X11 knows only "above the others"
// (_NET_WM_STATE_ABOVE) and the stacking order, so every level but normal keeps
// above other programs' windows and WindowStack keeps the levels in order among
// our own.
namespace Platform {

enum class WindowLevel {
    normal,    // an ordinary window (also stickers while a modal panel is up)
    sticker,   // the stickers themselves
    chrome,    // a sticker's controls, toolbars and overlays that belong to it
    settings,  // the settings and other panels of the program
    dialog,    // save panels, alerts
    overlay,   // passive overlays (locate ring, zoom percentage) above everything
};

// Whether the window keeps above other programs' windows.
constexpr bool staysAbove(WindowLevel level)
{
    return level != WindowLevel::normal;
}

}  // namespace Platform
