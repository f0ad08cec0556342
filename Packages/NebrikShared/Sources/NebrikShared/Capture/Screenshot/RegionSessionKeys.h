#pragma once
// The keyboard, the wheel and the pinch of a region session's overlay, on the
// selection state: Return and Escape, the mode letters while choosing, Tab, D
// and F for remembered regions, arrows that nudge a drag, a handle or the
// region by device pixels, the loupe's zoom, colour and element-text copies,
// element stepping, and the Command shortcuts of a committed region (save,
// record, scroll capture).
//
// Keys come as virtual key codes (Platform/Input/KeyCodes.h) with modifier
// flags built from Qt's modifiers through Platform::CommandKey, so Command is
// Ctrl and Option is Alt. What the keys start leaves through the hooks. Main
// thread.
#include "NebrikShared/Capture/Screenshot/CaptureModeShortcuts.h"
#include "NebrikShared/Capture/Screenshot/RegionElementMode.h"
#include "NebrikShared/Capture/Screenshot/RegionLoupe.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"

#include <QString>
#include <Qt>
#include <functional>
#include <optional>

class QKeyEvent;

namespace NebrikShared {

struct RegionKey {
    quint32 keyCode = 0;
    // Platform::ModifierFlag bits.
    quint64 flags = 0;
    // The key's character without modifiers but Shift, lower case ("/", "?", "r").
    QString characters;

    // A key press of the overlay; nothing for keys without a key code.
    static std::optional<RegionKey> of(const QKeyEvent& event);
    // Qt's modifiers (and the X server's caps-lock bit) as modifier flags.
    static quint64 flagsOf(Qt::KeyboardModifiers modifiers, bool capsLock);
};

class RegionSessionKeys {
public:
    using Mode = RegionSelectionHandler::Mode;

    struct Hooks {
        std::function<void()> beep;
        // Ends the session cancelled, with no region.
        std::function<void()> cancel;
        // Annotating: finish with copy, or with save (Command+S, as the
        // toolbar's save names it); the armed recording starts.
        std::function<void()> finishCopy;
        std::function<void()> finishSave;
        std::function<void()> startRecording;
        // The armed camera bubble to a corner (1 top-left … 4 bottom-right).
        std::function<void(int)> moveCameraToCorner;
        // The remembered region on this display (view points).
        std::function<std::optional<QRectF>()> lastRegion;
        // The pointer in view points, and moving it there.
        std::function<QPointF()> pointer;
        std::function<void(QPointF)> warp;
        // The mode changed from the keyboard (cursor, hints, redraw).
        std::function<void(Mode)> modeChanged;
        std::function<void()> switchToAudio;
        std::function<void()> switchToPresentation;
        // Command+/: the hint panel shown or hidden, for later sessions too.
        std::function<void()> toggleHintPanel;
        // An inline text field is open in the canvas.
        std::function<bool()> textFieldOpen;
        // Command+R on a committed screenshot region, Command+R in an armed
        // recording, Command+L on a committed screenshot region.
        std::function<void()> armRecording;
        std::function<void()> switchToScreenshot;
        std::function<void()> switchToScrollCapture;
        // Element text and colour copies (the session then ends cancelled).
        std::function<void(const QString&)> copyText;
        // The colour under the loupe; nothing when none can be read.
        std::function<std::optional<QColor>(QPointF)> colorAt;
        // The loupe's zoom changed (stored for later sessions, redraw).
        std::function<void(double)> loupeZoomChanged;
        // Whether scrolling may scale the committed region (the editor's tool,
        // the camera bubble).
        std::function<bool()> scrollAdjustsRegion;
        // The element lit changed level.
        std::function<void()> elementChanged;
    };

    RegionSessionKeys(RegionSelectionHandler& handler, RegionElementMode* elements, AccessibilityTree* tree,
                      double loupeZoom);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // For parts of the overlay that come and go (the inline stage, record arming).
    Hooks& hooks() { return m_hooks; }
    double loupeZoom() const { return m_zoom.level; }

    // Command+shortcuts first; true when taken.
    bool performKeyEquivalent(const RegionKey& key);
    // True when taken; otherwise the key is passed on.
    bool keyDown(const RegionKey& key);
    // The modifiers changed (a modifier key went down or up).
    void flagsChanged(quint64 flags);
    // True when taken.
    bool scrollWheel(double dy, bool precise);
    bool magnify(double magnification);
    // Steps the loupe zoom by fractional levels.
    void adjustLoupeZoom(double delta);
    // Scales the committed region about its centre.
    void zoomRegion(double delta);

    // Key codes named here.
    static constexpr quint32 returnKey = 36, enterKey = 76, escapeKey = 53, tabKey = 48, dKey = 2, fKey = 3, cKey = 8,
                             equalKey = 24, minusKey = 27, rightBracketKey = 30, leftBracketKey = 33, leftKey = 123,
                             rightKey = 124, downKey = 125, upKey = 126;
    // No Shift, Control, Option, Command or help; caps lock, keypad and Fn may be on.
    static bool isBareForModeShortcut(quint64 flags) { return (flags & 0xFF5E0000) == 0; }
    // Command, maybe with Shift.
    static bool isHintToggle(quint64 flags);
    // Command alone (no Shift, no caps lock).
    static bool isCommandOnly(quint64 flags);
    // Region zoom limits.
    static constexpr double minimumZoomedSide = 24;

private:
    bool apply(const CaptureModeShortcut& shortcut);
    bool handleArrowKey(const RegionKey& key);
    bool returnKey_();
    bool copyElementText();
    bool loupeShown() const { return m_handler.loupePoint().has_value(); }
    bool elementModeActive() const { return m_elements && m_elements->isActive(); }
    void beep();

    RegionSelectionHandler& m_handler;
    RegionElementMode* m_elements;
    AccessibilityTree* m_tree;
    RegionLoupe::Zoom m_zoom;
    Hooks m_hooks;
};

}  // namespace NebrikShared
