#pragma once
// The magnifier lens: a round window that follows the pointer and shows the
// screen around it enlarged. Every 1/60 s (on the scheduler) it moves the lens
// beside the pointer, then, when no grab is in flight, has the worker grab the
// sampled square through shared memory on a connection of its own. The lens
// keeps clear of that square, except when clamped into a corner of the screen:
// the grab is then composed from the other windows' own pictures, leaving the
// lens out.
//
// The screens and the lens's window id are kept as a cache on the main thread,
// read again after 0.25 s while the lens is not yet mapped and after 60 s once
// it is, or when the window id changed; resetCache() forces a new read (screens
// changed). A grab that ends after stop() is dropped. A failed grab keeps the
// last picture; before any, the lens shows the window colour inside its ring.
// Main thread, except the grab.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"

namespace Platform {
class UserDefaults;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class PresentationMagnifierLens;

class PresentationMagnifier final : public QObject {
public:
    // The lens's window joins `stack`.
    PresentationMagnifier(Platform::ScreenList& screens, Platform::Scheduler& scheduler,
                          Platform::UserDefaults& defaults, Platform::WindowStack& stack, QObject* parent = nullptr);
    ~PresentationMagnifier() override;

    // Reads the zoom from the defaults, shows the lens at the pointer and
    // starts ticking; nothing while started.
    void start();
    void stop();
    bool isStarted() const;
    // Read at every tick; 1 or less magnifies nothing.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom) { m_zoom = zoom; }
    // The lens window while started.
    QWidget* panel() const;
    // The screens changed: read them again at the next grab, and put the lens
    // beside the last pointer.
    void resetCache();

    QPointF lastPointer() const { return m_lastPointer; }
    // The lens's picture (null before the first grab).
    QImage picture() const;
    // Seconds the last tick took on the main thread and the last grab on the
    // worker, and grabs done so far.
    double lastTickSeconds() const { return m_lastTickSeconds; }
    double lastGrabSeconds() const { return m_lastGrabSeconds; }
    int grabsDone() const { return m_grabsDone; }

private:
    void tick();
    void refreshCacheIfNeeded(uint32_t lensWindow);

    Platform::ScreenList& m_screens;
    Platform::Scheduler& m_scheduler;
    Platform::UserDefaults& m_defaults;
    Platform::WindowStack& m_stack;
    QPointer<PresentationMagnifierLens> m_lens;
    Platform::ScheduledAction m_timer;
    double m_zoom = 2.5;
    QPointF m_lastPointer;
    bool m_isGrabbing = false;
    QList<Platform::ScreenInfo> m_cachedScreens;
    bool m_lensListed = false;
    double m_cacheStamp = 0;
    uint32_t m_cachedForWindow = 0;
    // Bumped by stop(): a grab of an older generation is dropped.
    uint64_t m_generation = 0;
    double m_lastTickSeconds = 0;
    double m_lastGrabSeconds = 0;
    int m_grabsDone = 0;
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace NebrikShared
