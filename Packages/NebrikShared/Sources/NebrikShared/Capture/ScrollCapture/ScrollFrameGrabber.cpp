#include "NebrikShared/Capture/ScrollCapture/ScrollFrameGrabber.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/X11/X11Compositor.h"
#include "Platform/X11/X11RegionStream.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace NebrikShared {

ScrollFrameStore::ScrollFrameStore(std::function<double()> now) : m_now(std::move(now)) {}

std::optional<ScrollFrameStore::Grid> ScrollFrameStore::sample(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w < gridSide || h < gridSide || picture.depth() != 32)
        return std::nullopt;
    Grid grid{};
    const uchar* bits = picture.constBits();
    const qsizetype bytesPerRow = picture.bytesPerLine();
    for (int gy = 0; gy < gridSide; ++gy) {
        const int row = gy * (h - 1) / (gridSide - 1);
        for (int gx = 0; gx < gridSide; ++gx) {
            const int column = gx * (w - 1) / (gridSide - 1);
            // The green byte of B, G, R, A.
            grid[size_t(gy * gridSide + gx)] = bits[row * bytesPerRow + 4 * column + 1];
        }
    }
    return grid;
}

bool ScrollFrameStore::receive(const QImage& picture)
{
    const std::optional<Grid> grid = sample(picture);
    const double now = m_now();
    const std::lock_guard lock(m_mutex);
    if (grid) {
        if (m_grid && *grid == *m_grid)
            return false;
        m_lastFrameAt = now;
        ++m_frameCount;
        if (m_grid) {
            int changed = 0;
            for (size_t i = 0; i < grid->size(); ++i)
                changed += std::abs(int((*grid)[i]) - int((*m_grid)[i])) > cellTolerance ? 1 : 0;
            if (changed >= changedCellsForMotion) {
                m_quietFrames = 0;
                m_lastChangeAt = now;
                ++m_changeCount;
            } else {
                ++m_quietFrames;
            }
        } else {
            m_lastChangeAt = now;
        }
        m_grid = grid;
    }
    if (m_onDemand) {
        m_pending = picture;
    } else {
        m_latest = picture;
        m_hasNew = true;
    }
    return bool(grid);
}

void ScrollFrameStore::takePending()
{
    if (!m_pending)
        return;
    m_latest = std::move(m_pending);
    m_pending.reset();
    m_hasNew = true;
}

std::optional<QImage> ScrollFrameStore::grab()
{
    const std::lock_guard lock(m_mutex);
    takePending();
    if (!m_hasNew)
        return std::nullopt;
    m_hasNew = false;
    return m_latest;
}

std::optional<QImage> ScrollFrameStore::latestFrame()
{
    const std::lock_guard lock(m_mutex);
    takePending();
    m_hasNew = false;
    return m_latest;
}

ScrollSettleState ScrollFrameStore::settleState() const
{
    const double now = m_now();
    const std::lock_guard lock(m_mutex);
    constexpr double never = std::numeric_limits<double>::infinity();
    return {m_quietFrames, m_lastFrameAt ? now - *m_lastFrameAt : never, m_lastChangeAt ? now - *m_lastChangeAt : never,
            m_frameCount, m_changeCount};
}

void ScrollFrameStore::restart()
{
    const std::lock_guard lock(m_mutex);
    m_latest.reset();
    m_hasNew = false;
    m_pending.reset();
    m_grid.reset();
    m_quietFrames = 0;
    m_lastFrameAt.reset();
    m_lastChangeAt.reset();
    m_frameCount = 0;
    m_changeCount = 0;
}

bool ScrollFrameStore::convertsOnDemand() const
{
    const std::lock_guard lock(m_mutex);
    return m_onDemand;
}

void ScrollFrameStore::setConvertsOnDemand(bool onDemand)
{
    const std::lock_guard lock(m_mutex);
    m_onDemand = onDemand;
}

// ---------------------------------------------------------------------------

struct ScrollFrameGrabber::Stream {
    Platform::X11RegionStream stream;
};

double ScrollFrameGrabber::monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::optional<ScrollFrameGrabber::Geometry> ScrollFrameGrabber::geometry(const QRectF& region,
                                                                         const QList<Platform::ScreenInfo>& screens)
{
    if (screens.isEmpty())
        return std::nullopt;
    const double primaryTop = screens.first().frame.bottom();
    for (const Platform::ScreenInfo& screen : screens) {
        if (!screen.frame.intersects(region))
            continue;
        // Only the first screen that meets the region is considered.
        const QRectF part = screen.frame.intersected(region);
        if (part.width() < 8 || part.height() < 8)
            return std::nullopt;
        const double scale = std::max(1.0, screen.backingScaleFactor);
        const QRect source(int(std::round(part.x() * scale)), int(std::round((primaryTop - part.bottom()) * scale)),
                           int(std::round(part.width() * scale)), int(std::round(part.height() * scale)));
        return Geometry{scale, source};
    }
    return std::nullopt;
}

std::unique_ptr<ScrollFrameGrabber> ScrollFrameGrabber::create(const QRectF& region, std::optional<uint32_t> window,
                                                               const QList<Platform::ScreenInfo>& screens)
{
    const std::optional<Geometry> g = geometry(region, screens);
    if (!g)
        return nullptr;
    return std::unique_ptr<ScrollFrameGrabber>(new ScrollFrameGrabber(*g, window, region));
}

ScrollFrameGrabber::ScrollFrameGrabber(Geometry geometry, std::optional<uint32_t> window, QRectF region)
    : m_geometry(geometry)
    , m_window(window)
    , m_region(region)
    , m_store(std::make_shared<ScrollFrameStore>(&ScrollFrameGrabber::monotonicSeconds))
    , m_stream(std::make_unique<Stream>())
{}

ScrollFrameGrabber::~ScrollFrameGrabber()
{
    stop();
}

void ScrollFrameGrabber::prepare(std::function<void(bool ok)> done)
{
    Platform::X11RegionStream::Options options;
    options.rect = m_geometry.source;
    // A window's own picture needs a compositor: without one it is the screen.
    if (m_window && Platform::X11Compositor::isRunning())
        options.window = m_window;
    const std::weak_ptr<ScrollFrameStore> store = m_store;
    const auto receiver = [store](const QImage& picture) {
        if (const std::shared_ptr<ScrollFrameStore> s = store.lock())
            s->receive(picture);
    };
    QString error;
    bool ok = m_stream->stream.start(options, receiver, &error);
    if (!ok && options.window) {
        options.window.reset();
        ok = m_stream->stream.start(options, receiver, &error);
    }
    if (!ok) {
        ScreenshotDiagnostics::log(QStringLiteral("scroll capture stream failed to start: ") + error);
        QTimer::singleShot(0, [done = std::move(done)] { done(false); });
        return;
    }
    const double now = monotonicSeconds();
    awaitClearPicture(std::move(done), -1, now);
}

namespace {

// Whether one of this program's windows lies over the region: a region
// session's overlay on its way out, or any other window of ours.
bool ownWindowOver(const QRectF& region)
{
    const QRect qt = Platform::ScreenGeometry::toQt(region).toAlignedRect();
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [&](const QWindow* w) {
        if (!w->isVisible())
            return false;
        // A shaped window (the capture's own border ring) is only its shape.
        const QRegion mask = w->mask();
        return mask.isEmpty() ? w->geometry().intersects(qt) : mask.translated(w->position()).intersects(qt);
    });
}

}  // namespace

void ScrollFrameGrabber::awaitClearPicture(std::function<void(bool)> done, double since, double started)
{
    // The overlay's fade-out and the compositor's last repaint: the picture
    // must rest after our windows have gone. Never longer than two seconds.
    constexpr double rest = 0.18;
    constexpr double longest = 2.0;
    const double now = monotonicSeconds();
    if (since < 0 && !ownWindowOver(m_region))
        since = now;
    const bool rested = since >= 0 && now - since >= rest && m_store->settleState().sinceLastFrame >= rest;
    if (rested || now - started >= longest) {
        // Frames taken while our windows were over the region are forgotten;
        // the next grab is the first frame.
        m_store->restart();
        QTimer::singleShot(0, [done = std::move(done)] { done(true); });
        return;
    }
    const std::weak_ptr<int> life = m_life;
    QTimer::singleShot(20, [this, life, done = std::move(done), since, started]() mutable {
        if (!life.expired())
            awaitClearPicture(std::move(done), since, started);
    });
}

void ScrollFrameGrabber::stop()
{
    if (m_stream)
        m_stream->stream.stop();
}

}  // namespace NebrikShared
