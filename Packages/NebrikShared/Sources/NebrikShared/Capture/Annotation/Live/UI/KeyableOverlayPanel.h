#pragma once
// The window that holds live ink over a display: an override-redirect ARGB
// window at the level its host names, click-through unless drawing, that can
// take the keyboard (X input focus with the event's time) and give it back to
// the window that had it while it stays on screen.
//
// Its children (a backdrop, a spotlight, a canvas, …) follow its size. A frozen
// picture of the screen can lie under them, for a desktop without a compositor,
// where the live screen cannot show through. Main thread only.
#include "Platform/Windows/WindowLevel.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace Platform {
class FloatingWindow;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class KeyableOverlayPanel final : public QWidget {
public:
    // At `level` in `stack`.
    KeyableOverlayPanel(Platform::WindowLevel level, Platform::WindowStack& stack);
    ~KeyableOverlayPanel() override;

    Platform::FloatingWindow& floating() const { return *m_floating; }

    // Whether the panel may take the keyboard.
    bool allowsKey() const { return m_allowsKey; }
    void setAllowsKey(bool allows);
    // Takes the keyboard with the X time of the event that asked; false when it
    // may not or is not shown.
    bool becomeKey(quint32 time);
    // The X input focus is on this panel.
    bool isKey() const;
    // Gives the keyboard back to the window that had it; the panel stays.
    void resignKeyWithoutHiding();
    // A press into `child` while `drawing` says so makes the panel key with the
    // press's time, as a click into a panel does, so that the keys that follow
    // reach the local monitors.
    void becomeKeyOnPress(QWidget& child, std::function<bool()> drawing);
    // The same for any of our windows: a panel gives the keyboard back, another
    // window hands it to the pointer's window. Nothing when it is not key.
    static void handOffKey(QWidget& from);

    // Pointer input: the whole panel while drawing, none otherwise.
    void setTakesPointer(bool takes);
    // A still picture of the screen under the children (a null image: none).
    void setFrozenScreen(const QImage& picture);
    bool hasFrozenScreen() const { return !m_frozen.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    Platform::FloatingWindow* m_floating = nullptr;
    bool m_allowsKey = true;
    // Who had the focus when the panel took it.
    uint32_t m_previousFocus = 0;
    QImage m_frozen;
};

}  // namespace NebrikShared
