#pragma once
// A rectangle of the screen as a stream of pictures, taken on a thread and a
// connection of its own: each time XDamage reports a change, and at least
// every `idleInterval` seconds while nothing is reported (a compositor may draw
// where the root's damage does not show), never more than `maxRate` a second.
// Grabs go through MIT-SHM. With a window, its own picture (Composite) is read
// instead of the screen, so nothing that covers it gets in; that needs a
// compositor.
//
// Every grab is handed over, changed or not: the receiver decides what counts.
// Pictures are RGB32 (B, G, R, X in memory), `size` pixels. The receiver runs
// on the stream's thread.
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {

class X11RegionStream {
public:
    struct Options {
        // Root pixels.
        QRect rect;
        // Read this top-level window's own picture where it lies under `rect`.
        std::optional<uint32_t> window;
        double maxRate = 30;
        double idleInterval = 1.0 / 15;
    };
    using Receiver = std::function<void(const QImage& picture)>;

    X11RegionStream();
    ~X11RegionStream();
    X11RegionStream(const X11RegionStream&) = delete;
    X11RegionStream& operator=(const X11RegionStream&) = delete;

    // Connects and starts the thread; false with the reason when the display,
    // shared memory or the window's picture cannot be had.
    bool start(const Options& options, Receiver receiver, QString* error);
    // Ends the thread and lets go of the connection; harmless when not started.
    void stop();
    bool isRunning() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace Platform
