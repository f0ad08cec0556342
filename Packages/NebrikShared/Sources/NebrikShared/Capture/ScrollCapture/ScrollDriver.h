#pragma once
// What drives a scroll capture's target: where a synthetic wheel goes, how
// far automatic steps go and how long they wait, and the pieces that find the
// target process and post the wheel.
//
// On X a wheel line is one click of button 5 (button 4 going back), and X
// hands a wheel to the window under the pointer; programs built on Qt or GTK
// ignore events sent with XSendEvent. Delivery to a process therefore moves
// the pointer over the region, clicks there and moves it back. Main thread.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <optional>

namespace Platform {
struct ScreenInfo;
struct X11WindowInfo;
namespace X11 {
class WorkerConnection;
}
}  // namespace Platform

namespace NebrikShared {

// Where a synthetic wheel event goes: to a process (its window under the
// region) or at the pointer, as the person's own wheel.
struct ScrollDelivery {
    // None: at the pointer.
    std::optional<int32_t> pid;
    static ScrollDelivery hid() { return {}; }
    static ScrollDelivery toProcess(int32_t process) { return {process}; }
    bool isHid() const { return !pid; }
    friend bool operator==(const ScrollDelivery&, const ScrollDelivery&) = default;
};

namespace ScrollAutoTuning {
inline constexpr double stepFraction = 0.45;
inline constexpr double minFraction = 0.22;
inline constexpr double maxFraction = 0.62;
inline constexpr double thinOverlapFraction = 0.85;
inline constexpr double overshootShrink = 0.6;
inline constexpr int cleanStreakToGrow = 3;
inline constexpr double fractionGrowStep = 0.05;
inline constexpr int calibrationLines = 3;
inline constexpr int calibrationRetryLines = 12;
inline constexpr double pxPerLineMin = 2.0;
inline constexpr double pxPerLineMax = 400.0;
inline constexpr int chunkLines = 5;
inline constexpr double interChunkDelay = 0.008;
inline constexpr double motionWait = 0.35;
inline constexpr int ingestRetries = 3;
inline constexpr int settleQuietFrames = 3;
inline constexpr double settleNoFrameInterval = 0.18;
inline constexpr double settleTimeout = 0.8;
inline constexpr int bottomZeroSteps = 2;
inline constexpr double recoveryUndoFactor = 1.5;
inline constexpr int maxFailedSteps = 4;
inline constexpr int maxUnresponsive = 2;
}  // namespace ScrollAutoTuning

// Posts wheel lines and moves the pointer. Points are global top-left
// coordinates (y down, the X root's).
class ScrollWheelInjecting {
public:
    virtual ~ScrollWheelInjecting() = default;
    // Whether synthetic events can be posted at all in this session.
    virtual bool canPost() const = 0;
    // Positive lines scroll towards the end of the document; nothing for 0.
    virtual void postLines(int lines, QPointF at, const ScrollDelivery& delivery) = 0;
    virtual void warpPointer(QPointF to) = 0;
};

namespace ScrollWheelInjector {

// The wheel button and its click count for a line count: button 5 scrolls
// down (positive lines), button 4 up; 0 lines is no click.
struct Clicks {
    int button = 0;
    int count = 0;
    friend bool operator==(const Clicks&, const Clicks&) = default;
};
Clicks clicksFor(int lines);

// A point in global coordinates (y up from the primary screen's bottom) as a
// top-left point: y becomes the primary screen's top minus y. Without screens
// `fallbackHeight` stands for that top.
QPointF globalTopLeft(QPointF cocoa, const QList<Platform::ScreenInfo>& screens, double fallbackHeight = 0);

// XTest over `worker` on a native X11 session; nothing posts elsewhere. The
// connection must outlive the injector.
std::unique_ptr<ScrollWheelInjecting> xTest(Platform::X11::WorkerConnection& worker);

}  // namespace ScrollWheelInjector

namespace ScrollTargetResolver {

// The owner of the window (its frame or its client window) in the list.
std::optional<int32_t> ownerPID(uint32_t window, const QList<Platform::X11WindowInfo>& windows);
// The owner of the frontmost normal-layer window of another process whose
// frame holds the top-left point (root pixels).
std::optional<int32_t> ownerPIDAtPoint(QPointF topLeft, const QList<Platform::X11WindowInfo>& windows, int64_t ownPid);
// Both over the live window list read through `worker`: the window's owner,
// else the owner under the point.
std::optional<int32_t> resolve(Platform::X11::WorkerConnection& worker, std::optional<uint32_t> window,
                               QPointF topLeft);

}  // namespace ScrollTargetResolver

}  // namespace NebrikShared
