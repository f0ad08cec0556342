#pragma once
// A connection of its own to the X server, for work off the main thread (screen
// grabs, window lists, window images). Qt's connection belongs to the main
// thread; requests on this one never wait behind Qt's event handling, and a
// long reply (a whole screen) never holds Qt up.
//
// The connection is opened on the DISPLAY the process was given. Users lock
// `mutex()` around every exchange, so that replies of one caller never mix with
// another's pipelined requests. Atoms of this connection are kept once known.
// Without a display (the offscreen platform) `connection()` is nullptr.
#include "Platform/X11/X11Atoms.h"

#include <QByteArray>
#include <QHash>
#include <initializer_list>
#include <mutex>
#include <string_view>

struct xcb_connection_t;

namespace Platform::X11 {

class WorkerConnection {
public:
    // Opens the display's connection (nullptr display: $DISPLAY).
    explicit WorkerConnection(const char* display = nullptr);
    ~WorkerConnection();
    WorkerConnection(const WorkerConnection&) = delete;
    WorkerConnection& operator=(const WorkerConnection&) = delete;

    // The process's worker connection, opened on first use, never closed.
    static WorkerConnection& shared();

    xcb_connection_t* connection() const { return m_connection; }
    uint32_t root() const { return m_root; }
    // The screen number of the display, for _NET_WM_CM_S<n>.
    int screenNumber() const { return m_screenNumber; }
    std::mutex& mutex() { return m_mutex; }

    // Interns every name not yet known in one pipelined exchange. Call with
    // mutex() held.
    void internAtoms(std::initializer_list<std::string_view> names);
    // A known atom (interned before), else interned now; 0 when the server does
    // not answer. Call with mutex() held.
    Atom atom(std::string_view name);

    // Whether a compositing manager owns the screen's _NET_WM_CM_S<n>. Call
    // with mutex() held.
    bool compositorRunning();

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    int m_screenNumber = 0;
    std::mutex m_mutex;
    QHash<QByteArray, Atom> m_atoms;
};

}  // namespace Platform::X11
