#pragma once
// What the capture coordinator expects of the program that hosts it. A host
// that overrides nothing gets the defaults: preparation only waits out the
// extra delay on its clock, there is no anchor window for pinned captures, and
// being told of pins does nothing. The coordinator holds its host weakly and
// checks that it still exists before every use. Main thread only.
#include <QObject>
#include <QWindow>
#include <functional>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class CaptureHost : public QObject {
    Q_OBJECT
public:
    explicit CaptureHost(Platform::Scheduler& clock);
    ~CaptureHost() override;

    // Readies the screen (hides the host's own windows, say) and calls `then`
    // once capturing may begin, no earlier than extraDelay seconds from now.
    // Default: `then` after the delay on the clock; at once, before returning,
    // for a delay of 0 or less.
    virtual void prepareForCapture(double extraDelay, std::function<void()> then);
    // The window pinned captures appear next to.
    virtual const QWindow* pinAnchorWindow() const { return nullptr; }
    // Told after host payloads were pinned.
    virtual void captureDidPin(bool wasHostWindowVisible) { Q_UNUSED(wasHostWindowVisible); }

protected:
    Platform::Scheduler& clock() const { return m_clock; }

private:
    Platform::Scheduler& m_clock;
};

}  // namespace NebrikShared
