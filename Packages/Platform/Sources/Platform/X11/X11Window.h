#pragma once
// One top-level window of ours as the window manager and the compositor see it
// (EWMH): its states, workspace, activation, opacity, input region, stacking and
// our own properties. The window manager owns a mapped window's states and
// workspace, so they are asked for with client messages to the root; before
// mapping they are written as properties, which the manager reads when it takes
// the window on. A Window without a connection (not on X11) does nothing.
// Main thread only, on Qt's connection.
#include "Platform/X11/X11Properties.h"

#include <QList>
#include <QMargins>
#include <QRect>
#include <optional>

namespace Platform::X11 {

// _NET_WM_DESKTOP of a window shown on every workspace.
constexpr uint32_t allDesktops = 0xFFFFFFFF;
// X keeps a window's width and height in 16 bits, signed in the protocol's geometry.
constexpr int maximumWindowSide = 32767;

class Window {
public:
    Window() = default;
    // A window on Qt's connection and screen.
    explicit Window(WindowId id);
    Window(xcb_connection_t* connection, WindowId id, WindowId root);

    bool isValid() const { return m_connection && m_id; }
    WindowId id() const { return m_id; }
    xcb_connection_t* connection() const { return m_connection; }

    // Asks the window manager to add or remove _NET_WM_STATE atoms of the mapped window.
    void requestStates(bool add, const QList<Atom>& states) const;
    // Merges into (and removes from) the _NET_WM_STATE property of an unmapped window,
    // keeping what others (Qt) put there.
    void writeStates(const QList<Atom>& add, const QList<Atom>& remove) const;
    // Appends to the _NET_WM_STATE property without reading it first (no round
    // trip): for a window never mapped, whose property holds only what Qt and
    // we put there. An atom already there is harmless twice.
    void appendStates(const QList<Atom>& add) const;
    // The workspace of a mapped window (allDesktops for every one) ...
    void requestDesktop(uint32_t desktop) const;
    // ... and of an unmapped one.
    void writeDesktop(uint32_t desktop) const;
    // Asks the window manager to activate the window. userTime is the X time of
    // the key press or click that asked for it: strict managers refuse a request
    // without a recent one. currentlyActive is our window that has the focus, if any.
    void requestActivation(uint32_t userTime, WindowId currentlyActive = 0) const;
    // Raises the window to the top of its layer.
    void raise() const;

    // _NET_WM_WINDOW_OPACITY for the compositor, 0...1; 1 removes the property
    // (opaque). Flushed at once, so each step of a fade reaches the compositor.
    void setOpacity(double opacity) const;
    // The region (in the window's own pixels) that takes pointer input; outside
    // it clicks reach the window below. nullopt: the whole window (and it follows
    // resizes); an empty list: nothing, the window is click-through.
    void setInputRegion(const std::optional<QList<QRect>>& rectangles) const;
    // The input region's rectangles as the server has them; nullopt without the
    // shape extension or a connection.
    std::optional<QList<QRect>> inputRegion() const;

    // A UTF8_STRING property of our own; an empty text removes it.
    void setTextProperty(std::string_view name, const QString& text) const;

    // _NET_WM_STATE atoms the window carries now.
    QList<Atom> states() const;

    // The widths of the frame the window manager draws around the window
    // (_NET_FRAME_EXTENTS: left, right, top, bottom, in pixels); nothing while the
    // manager has not said (or draws none it tells of).
    std::optional<QMargins> frameExtents() const;
    // Asks the window manager to set _NET_FRAME_EXTENTS before the window is
    // mapped, so that its first placement can count the frame in.
    void requestFrameExtents() const;

private:
    void sendToRoot(Atom type, const uint32_t (&data)[5]) const;
    xcb_connection_t* m_connection = nullptr;
    WindowId m_id = 0;
    WindowId m_root = 0;
};

}  // namespace Platform::X11
