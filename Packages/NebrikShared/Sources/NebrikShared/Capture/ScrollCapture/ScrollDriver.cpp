#include "NebrikShared/Capture/ScrollCapture/ScrollDriver.h"

#include "Platform/Geometry/ScreenList.h"
#include "Platform/System/SessionAccess.h"
#include "Platform/X11/X11Wheel.h"
#include "Platform/X11/X11WindowList.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdlib>

namespace NebrikShared {

namespace ScrollWheelInjector {

Clicks clicksFor(int lines)
{
    if (lines == 0)
        return {};
    return {lines > 0 ? 5 : 4, std::abs(lines)};
}

QPointF globalTopLeft(QPointF cocoa, const QList<Platform::ScreenInfo>& screens, double fallbackHeight)
{
    const double top = screens.isEmpty() ? fallbackHeight : screens.first().frame.bottom();
    return {cocoa.x(), top - cocoa.y()};
}

namespace {

// XTest: a wheel for a process goes to the window under the region's centre,
// so the pointer visits it and comes back.
class XTestInjector final : public ScrollWheelInjecting {
public:
    explicit XTestInjector(Platform::X11::WorkerConnection& worker) : m_worker(worker) {}

    bool canPost() const override
    {
        return Platform::SessionAccess::current() == Platform::SessionAccess::Session::x11 &&
               Platform::X11Wheel::available(m_worker);
    }

    void postLines(int lines, QPointF at, const ScrollDelivery& delivery) override
    {
        const Clicks clicks = clicksFor(lines);
        if (clicks.count == 0)
            return;
        if (delivery.isHid()) {
            Platform::X11Wheel::click(m_worker, clicks.button, clicks.count);
            return;
        }
        const std::optional<QPoint> before = Platform::X11Wheel::pointer(m_worker);
        const QPoint target = at.toPoint();
        if (!before || *before != target) {
            // Toolkits drop wheels that arrive before they saw the pointer
            // enter: a move inside the window first.
            Platform::X11Wheel::warp(m_worker, target + QPoint(1, 1));
            Platform::X11Wheel::warp(m_worker, target);
        }
        Platform::X11Wheel::click(m_worker, clicks.button, clicks.count);
        if (before && *before != target)
            Platform::X11Wheel::warp(m_worker, *before);
    }

    void warpPointer(QPointF to) override { Platform::X11Wheel::warp(m_worker, to.toPoint()); }

private:
    Platform::X11::WorkerConnection& m_worker;
};

}  // namespace

std::unique_ptr<ScrollWheelInjecting> xTest(Platform::X11::WorkerConnection& worker)
{
    return std::make_unique<XTestInjector>(worker);
}

}  // namespace ScrollWheelInjector

namespace ScrollTargetResolver {

std::optional<int32_t> ownerPID(uint32_t window, const QList<Platform::X11WindowInfo>& windows)
{
    for (const Platform::X11WindowInfo& info : windows) {
        if ((info.frame == window || info.client == window) && info.pid > 0 && info.pid <= INT32_MAX)
            return int32_t(info.pid);
    }
    return std::nullopt;
}

std::optional<int32_t> ownerPIDAtPoint(QPointF topLeft, const QList<Platform::X11WindowInfo>& windows, int64_t ownPid)
{
    for (const Platform::X11WindowInfo& info : windows) {
        if (info.layer != Platform::X11WindowLayer::normal || info.pid <= 0 || info.pid > INT32_MAX ||
            info.pid == ownPid)
            continue;
        if (QRectF(info.bounds).contains(topLeft))
            return int32_t(info.pid);
    }
    return std::nullopt;
}

std::optional<int32_t> resolve(Platform::X11::WorkerConnection& worker, std::optional<uint32_t> window, QPointF topLeft)
{
    const QList<Platform::X11WindowInfo> windows = Platform::X11WindowList::read(worker);
    if (window) {
        if (const std::optional<int32_t> owner = ownerPID(*window, windows))
            return owner;
    }
    return ownerPIDAtPoint(topLeft, windows, QCoreApplication::applicationPid());
}

}  // namespace ScrollTargetResolver

}  // namespace NebrikShared
