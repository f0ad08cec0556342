#pragma once
// What the sticker's controllers need of its native window, the sticker panel.
// The window's frame and whether it is ordered in are the session controller's
// state (PinnedImageSessionController::frame, isVisible): the panel follows them
// and reports back moves that the window manager or the person made. What stays
// here are the moments of ordering, key focus, the level and closing.
//
// The real panel is a widget (UI/PinnedImagePanel); tests use a fake. Main
// thread only.
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedContentKeyFocusGate.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerInput.h"

#include <QPointF>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;
class QWindow;

namespace NebrikShared {

class PinnedStickerWindow : public PinnedContentWindow {
public:
    // The level of every sticker window, above normal windows, and the normal
    // level stickers drop to while a modal panel of the program is open.
    static constexpr int stickerLevel = 25;
    static constexpr int normalLevel = 0;

    // A press on the sticker (PinnedContentWindow::allowUserInitiatedKeyIfNeeded):
    // the gate opens and the window becomes key with the press's X time.
    void takeKeyForPress(quint32 userTime) override
    {
        allowUserInitiatedKey();
        makeKeyAndOrderFront(userTime);
    }

    // Brings the window to the front and makes it the key window, unless its
    // gate refuses; a refused window still comes to the front. userTime is the X
    // time of the click or key press that asked (0: the last event's).
    virtual void makeKeyAndOrderFront(quint32 userTime = 0) = 0;
    // Brings the window to the front without taking key focus.
    virtual void orderFront() = 0;
    // The same, also while another application is active.
    virtual void orderFrontRegardless() = 0;
    virtual bool isKeyWindow() const = 0;

    virtual int level() const = 0;
    virtual void setLevel(int level) = 0;

    const PinnedContentKeyFocusGate& keyFocusGate() const { return m_keyFocusGate; }
    void suppressPassiveKeyRestoration()
    {
        m_keyFocusGate.suppressPassiveKeyRestoration();
        keyFocusGateChanged();
    }
    void suppressPassiveKeyRestoration(bool isVisible)
    {
        m_keyFocusGate.suppressPassiveKeyRestoration(isVisible);
        keyFocusGateChanged();
    }
    // A click on the sticker: it may become key again.
    void allowUserInitiatedKey()
    {
        m_keyFocusGate.allowUserInitiatedKey();
        keyFocusGateChanged();
    }

    // Device pixels per point of the screen the window is on.
    virtual double backingScaleFactor() const = 0;
    virtual bool hasShadow() const = 0;
    virtual void setHasShadow(bool hasShadow) = 0;

    // Orders the window out for good and tells onWillClose first; a second close
    // does nothing.
    virtual void close() = 0;
    // The Qt window behind it, when it has one (to find its screen).
    virtual QWindow* nativeWindow() const { return nullptr; }
    // Whether no other window covers the window at this point (global points, y
    // up); a pinch there is meant for what covers it.
    virtual bool isFrontmostAt(QPointF) const { return true; }
    // The text selected in the Live Text over the window's content; none
    // without Live Text, without a selection or when it holds no text.
    virtual std::optional<QString> selectedLiveText() const { return std::nullopt; }
    // Whether the window is meant to be on screen but has not been drawn there
    // yet: shown windows whose first drawing is still to come. Whoever shows
    // hundreds at once paces itself by it (the drawing of all of them would
    // otherwise fall into one turn of the event loop).
    virtual bool awaitsFirstPaint() const { return false; }

    // Set by the window controller: the window is closing (still registered),
    // and the window manager or the person moved or resized it.
    std::function<void()> onWillClose;
    std::function<void()> onDidMoveOrResize;
    // Key presses while the window is key, before its content sees them; true
    // when used. Wheel steps with Command or Option over the window, and the
    // loss of key focus.
    std::function<bool(const PinnedStickerKeyPress&)> onKeyDown;
    std::function<bool(const PinnedStickerWheelStep&)> onModifierWheel;
    std::function<void()> onDidResignKey;

protected:
    // The gate changed; the panel tells the window manager whether it may focus
    // the window.
    virtual void keyFocusGateChanged() {}

private:
    PinnedContentKeyFocusGate m_keyFocusGate;
};

}  // namespace NebrikShared
