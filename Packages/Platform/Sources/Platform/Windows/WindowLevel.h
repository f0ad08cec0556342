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
    // Capture windows, in the order their numbers give: recording effects and
    // camera, the recording's own chrome, presentation, the magnifier, then the
    // region overlays of a capture session and the previews shown over them.
    effects,             // 23
    camera,              // 24
    recordingChrome,     // 25
    presentation,        // 26
    presentationChrome,  // 27
    magnifier,           // 28
    regionOverlay,       // 101
    effectsPreview,      // 102
    cameraPreview,       // 103
    overlay,             // passive overlays (locate ring, zoom percentage) above everything
};

// Whether the window keeps above other programs' windows.
constexpr bool staysAbove(WindowLevel level)
{
    return level != WindowLevel::normal;
}

}  // namespace Platform
