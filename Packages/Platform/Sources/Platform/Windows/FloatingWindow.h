#pragma once
// A frameless, translucent top-level window (or, for the settings window, one in
// the window manager's frame) that floats over the desktop the way a sticker does: shown without taking the focus, on
// every workspace, out of the taskbar and pager, at one of our window levels, with its opacity, input region and
// sticker identifier kept on the X window.
//
// What the window manager and the compositor see is kept here and written again
// whenever the native window is created anew or shown, since X forgets a
// withdrawn window's states and workspace and a re-created window is a new X
// window. Levels and states therefore go through this object, never through Qt
// window flags changed after the window exists (Qt would re-create it or reset
// _NET_WM_STATE_ABOVE); clicks through the window go through the input region,
// never through Qt::WindowTransparentForInput, which resets it.
//
// Key focus: the window may refuse key focus (Qt::WindowDoesNotAcceptFocus, so
// the window manager does not hand it over on a click or on its own); a click
// handler then allows it and activates the window with the click's X time.
//
// Without X11 (the offscreen platform of the unit tests) the X side does
// nothing; the Qt side (flags, activation through Qt) still works. Main thread only.
#include "Platform/Windows/InputRegion.h"
#include "Platform/Windows/WindowLevel.h"
#include "Platform/Windows/WindowStack.h"

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {

class FloatingWindow final : public QObject, private StackedWindow {
    Q_OBJECT
public:
    enum class Kind {
        // Managed by the window manager: stickers, their chrome, our panels.
        panel,
        // Override-redirect, passive (click-through, never focused): the locate
        // ring, the zoom percentage. Always at the overlay level.
        overlay,
        // A normal window in the window manager's frame (title bar, close
        // button, borders to resize by), opaque, and otherwise as a panel: the
        // settings window.
        framed,
        // Override-redirect like an overlay, but it takes the pointer and stays
        // at the level it is given (one of the capture levels): the windows of a
        // capture session. It refuses key focus; keys reach it through a
        // keyboard grab. Its input region can be set.
        capture,
    };

    // The Qt window flags a window of this kind is created with.
    static Qt::WindowFlags windowFlags(Kind kind);
    // Prepares a QWindow that has no native window yet: flags, an alpha channel,
    // showing without activation and the size limit.
    static void prepare(QWindow& window, Kind kind);
    // Whether Qt is spared reading the native window's states back when they
    // change: true for the frameless windows of this kind, from the moment
    // their native window exists.
    static bool leavesStateChangesUnread(quint32 nativeWindow);

    // Takes over the window's X side. The window should have been prepared (or
    // be a widget made floating, UI/FloatingWidget.h). It joins `stack`, the
    // stacking order of the process's floating windows, which outlives it.
    FloatingWindow(QWindow* window, Kind kind, WindowLevel level, WindowStack& stack);
    ~FloatingWindow() override;

    QWindow* window() const { return m_window; }
    // Follows a new QWindow (a widget that re-created its native window).
    void attach(QWindow* window);
    // The native window was made just now for a window never shown: until it is
    // first shown, its states go on without reading its property back.
    void nativeWindowIsNew() { m_neverMapped = m_window && !m_window->isVisible(); }
    Kind kind() const { return m_kind; }
    // A widget's window is shown and hidden through its widget (makeFloating
    // sets this): Qt keeps the widget's own shown state apart from the
    // window's, and once the widget has been hidden itself (hide(), close(),
    // Qt closing every window at quit) a window shown behind its back stays
    // mapped through every later hide.
    void showsThrough(std::function<void(bool)> setVisible) { m_setVisible = std::move(setVisible); }

    WindowLevel level() const { return m_level; }
    // Overlays stay at the overlay level. An override-redirect window's level
    // orders it among ours only (no window manager state).
    void setLevel(WindowLevel level);

    // Shows the window on top of its level without activating it; with
    // withKeyFocus it then asks to become active (as activate()), which a window
    // refusing key focus does not.
    void show(bool withKeyFocus = false, quint32 userTime = 0);
    void hide();
    // Brings the window to the top of its level and our higher levels over it.
    void raise();

    bool acceptsKeyFocus() const;
    // Clears or sets Qt::WindowDoesNotAcceptFocus on the QWindow.
    void setAcceptsKeyFocus(bool accepts);
    // Asks the window manager to make the window active, passing userTime (the
    // X time of the click or key press that asked for it, e.g. QInputEvent::timestamp());
    // 0 lets Qt pass the time of the last event it saw. A request made before the
    // window is mapped is sent once it is. False when the window refuses key
    // focus or is not shown; otherwise true, which says only that it was asked.
    bool activate(quint32 userTime);

    double opacity() const { return m_opacity; }
    // 0...1 through the compositor (_NET_WM_WINDOW_OPACITY), flushed at once.
    void setOpacity(double opacity);

    const InputRegion& inputRegion() const { return m_inputRegion; }
    void setInputRegion(const InputRegion& region);

    // The frame the window manager draws around a framed window, in the
    // window's device-independent pixels (_NET_FRAME_EXTENTS); nothing until
    // the manager has said, and for the other kinds.
    std::optional<QMargins> frameExtents() const;
    // Asks the manager for those extents ahead of mapping; they arrive later,
    // told by frameExtentsChanged().
    void requestFrameExtents();

    QString stickerId() const { return m_stickerId; }
    // _STIKTO_STICKER_ID (UTF8_STRING) on the X window, so other programs can tell
    // which sticker a window shows; empty removes it.
    void setStickerId(const QString& identifier);

    // The name of that property.
    static constexpr const char* stickerIdProperty = "_STIKTO_STICKER_ID";

Q_SIGNALS:
    // The window manager set or changed a framed window's extents.
    void frameExtentsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowLevel stackLevel() const override { return m_level; }
    bool isStackVisible() const override;
    void raiseAlone() override;

    // Our X properties; the window manager states only when `withStates` (a
    // window that is not shown gets them when it is: reading the states back
    // is a round trip to the X server).
    void applyAll(bool withStates = true);
    void applyStates();
    void applyInputRegion();
    void sendPendingActivation();
    void setWindowVisible(bool visible);
    quint32 nativeId() const;

    QPointer<QWindow> m_window;
    std::function<void(bool)> m_setVisible;
    Kind m_kind;
    WindowLevel m_level;
    WindowStack& m_stack;
    double m_opacity = 1.0;
    InputRegion m_inputRegion;
    QString m_stickerId;
    // Mapped as far as we know: states then go as requests to the window manager.
    bool m_mapped = false;
    // The native window has never been mapped: its _NET_WM_STATE holds what Qt
    // and we wrote, and `m_appendedStates` is ours of it.
    bool m_neverMapped = false;
    QList<quint32> m_appendedStates;
    bool m_restackWhenExposed = false;
    std::optional<quint32> m_pendingActivation;
    // Hears of _NET_FRAME_EXTENTS on a framed window.
    std::unique_ptr<QAbstractNativeEventFilter> m_extentsWatch;
};

}  // namespace Platform
