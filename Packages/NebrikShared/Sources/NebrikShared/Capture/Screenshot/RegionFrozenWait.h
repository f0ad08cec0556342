#pragma once
// A region chosen before the display's frozen picture arrived waits for it:
// the choice is pending (and drawn as such) from the moment it is made, and
// is handed on at once when the picture is there, else once it arrives, and
// only once. Main thread.
#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

class RegionFrozenWait {
public:
    bool hasFrozen() const { return m_hasFrozen; }
    // The picture arrived: a waiting choice is handed on now.
    void attach();
    // The choice `rect` is pending; `handOn` runs now or when the picture arrives.
    void complete(const QRectF& rect, std::function<void()> handOn);
    std::optional<QRectF> pendingRect() const { return m_pendingRect; }
    // A choice handed on without waiting.
    void setPendingRect(const QRectF& rect) { m_pendingRect = rect; }
    // The pending choice is no more drawn; a waiting hand-on still runs.
    void forgetRect() { m_pendingRect.reset(); }
    // Nothing pending, nothing waiting.
    void cancel();

private:
    bool m_hasFrozen = false;
    std::optional<QRectF> m_pendingRect;
    std::function<void()> m_waiting;
};

}  // namespace NebrikShared
