#pragma once
// The pictures of a scroll capture's region and whether they still move.
//
// `ScrollFrameStore` is the thread-safe heart: the stream's thread hands it
// every grab, and the capture on the main thread takes frames and the settle
// state. A grab whose sampled pixels are the same as the last counted one is
// not a frame at all (the stream grabs on a timer too), so "frames" are
// changes, and a pause in them means the picture rests.
//
// Settle detection samples 24 × 24 green bytes of the BGRA picture (first and
// last rows and columns included); a frame with 7 or more cells differing by
// more than 8 is motion. Pictures under 24 pixels either way are kept but not
// counted.
//
// `ScrollFrameGrabber` streams one display's part of the region from the X
// server (Platform::X11RegionStream) into a store.
#include <QImage>
#include <QRectF>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Platform {
struct ScreenInfo;
}

namespace NebrikShared {

struct ScrollSettleState {
    int quietFrames = 0;
    // Seconds; infinite before the first counted frame.
    double sinceLastFrame = 0;
    double sinceLastChange = 0;
    uint64_t frameCount = 0;
    uint64_t changeCount = 0;
};

// What the capture reads of a frame stream; the real grabber and the tests'
// fakes implement it. Main thread, except where the implementation says.
class ScrollFrameSource {
public:
    virtual ~ScrollFrameSource() = default;
    // The display's pixels per point.
    virtual double scale() const = 0;
    // Opens the stream; `done` runs later on the main thread, false when it could not.
    virtual void prepare(std::function<void(bool ok)> done) = 0;
    virtual void stop() = 0;
    // The newest frame when one came since the last grab() or latestFrame().
    virtual std::optional<QImage> grab() = 0;
    // The newest frame, handed out before or not.
    virtual std::optional<QImage> latestFrame() = 0;
    virtual ScrollSettleState settleState() const = 0;
    virtual void setConvertsOnDemand(bool onDemand) = 0;
};

class ScrollFrameStore {
public:
    static constexpr int gridSide = 24;
    static constexpr int changedCellsForMotion = 7;
    static constexpr int cellTolerance = 8;

    // `now` gives monotonic seconds; any thread.
    explicit ScrollFrameStore(std::function<double()> now);

    // A grab (RGB32/ARGB32: B, G, R, A in memory). False when it did not
    // count as a frame (unchanged samples). Any thread.
    bool receive(const QImage& picture);

    std::optional<QImage> grab();
    std::optional<QImage> latestFrame();
    ScrollSettleState settleState() const;
    bool convertsOnDemand() const;
    // Forgets every frame and the settle state: the next picture is the first.
    void restart();
    // On demand only the newest picture is held until asked for.
    void setConvertsOnDemand(bool onDemand);

    using Grid = std::array<uint8_t, gridSide * gridSide>;
    // Nothing for pictures under 24 × 24.
    static std::optional<Grid> sample(const QImage& picture);

private:
    void takePending();

    std::function<double()> m_now;
    mutable std::mutex m_mutex;
    std::optional<QImage> m_latest;
    bool m_hasNew = false;
    bool m_onDemand = false;
    std::optional<QImage> m_pending;
    // The samples of the last counted frame; nothing before the first.
    std::optional<Grid> m_grid;
    int m_quietFrames = 0;
    std::optional<double> m_lastFrameAt;
    std::optional<double> m_lastChangeAt;
    uint64_t m_frameCount = 0;
    uint64_t m_changeCount = 0;
};

class ScrollFrameGrabber final : public ScrollFrameSource {
public:
    // The part of the region (global points, y up) on the first screen that
    // meets it, in that screen's pixels.
    struct Geometry {
        double scale = 1;
        // Root pixels (top-left origin).
        QRect source;
        friend bool operator==(const Geometry&, const Geometry&) = default;
    };
    // Nothing when no screen meets the region or the part on the first one is
    // under 8 × 8 points.
    static std::optional<Geometry> geometry(const QRectF& region, const QList<Platform::ScreenInfo>& screens);

    // A grabber of the region on the screens, or nothing (see geometry()).
    // Its stream counts as prepared once none of this program's windows is
    // over the region any more (a region session's overlay fading out) and
    // the picture has rested, so that the first frame is the region itself.
    // With a window and a compositor, the window's own picture is read.
    static std::unique_ptr<ScrollFrameGrabber> create(const QRectF& region, std::optional<uint32_t> window,
                                                      const QList<Platform::ScreenInfo>& screens);
    ~ScrollFrameGrabber() override;

    double scale() const override { return m_geometry.scale; }
    void prepare(std::function<void(bool ok)> done) override;
    void stop() override;
    std::optional<QImage> grab() override { return m_store->grab(); }
    std::optional<QImage> latestFrame() override { return m_store->latestFrame(); }
    ScrollSettleState settleState() const override { return m_store->settleState(); }
    void setConvertsOnDemand(bool onDemand) override { m_store->setConvertsOnDemand(onDemand); }

    // The monotonic clock the store runs on.
    static double monotonicSeconds();

private:
    ScrollFrameGrabber(Geometry geometry, std::optional<uint32_t> window, QRectF region);
    void awaitClearPicture(std::function<void(bool)> done, double since, double started);
    struct Stream;
    Geometry m_geometry;
    std::optional<uint32_t> m_window;
    QRectF m_region;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    std::shared_ptr<ScrollFrameStore> m_store;
    std::unique_ptr<Stream> m_stream;
};

}  // namespace NebrikShared
