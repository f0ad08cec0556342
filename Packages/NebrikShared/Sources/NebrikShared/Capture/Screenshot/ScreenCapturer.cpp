#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/X11/X11Compositor.h"
#include "Platform/X11/X11OpaquePixels.h"
#include "Platform/X11/X11ScreenGrabber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThreadPool>
#include <charconv>
#include <cmath>
#include <mutex>
#include <utility>

namespace NebrikShared {

namespace {

void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void inBackground(std::function<void()> work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}

// The shortest decimal form that reads back the same, with at least one
// decimal place: 2.0, 0.5, 1280.0.
QString decimal(double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, error == std::errc() ? end - buffer : 0);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n'))
        text += QStringLiteral(".0");
    return text;
}

QString rectText(const QRectF& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(decimal(rect.x()), decimal(rect.y()), decimal(rect.width()), decimal(rect.height()));
}

class SystemGrabbing final : public ScreenGrabbing {
public:
    SystemGrabbing(Platform::X11ScreenGrabber& grabber, Platform::X11::WorkerConnection& worker)
        : m_grabber(grabber), m_worker(worker)
    {}
    QImage grabShared() override { return m_grabber.grabShared(); }
    QImage grabPlain() override { return m_grabber.grabPlain(); }
    QImage grabThroughQt() override
    {
        // Each screen's part of the root, laid where it lies.
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.isEmpty())
            return {};
        QRect root;
        for (const QScreen* screen : screens)
            root |= QRect(screen->geometry().topLeft() * screen->devicePixelRatio(),
                          screen->geometry().size() * screen->devicePixelRatio());
        QImage image(root.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        bool any = false;
        for (QScreen* screen : screens) {
            const QPixmap part = screen->grabWindow(0);
            if (part.isNull())
                continue;
            any = true;
            painter.drawImage(screen->geometry().topLeft() * screen->devicePixelRatio(), part.toImage());
        }
        painter.end();
        // Qt's grab keeps X's pad bytes as they came.
        Platform::X11OpaquePixels::fill(image);
        return any ? image : QImage();
    }
    bool compositorRunning() override { return Platform::X11Compositor::isRunning(); }
    QList<Platform::X11WindowImage::Result> windowImages(const QList<uint32_t>& windows) override
    {
        return Platform::X11WindowImage::captureAll(m_worker, windows);
    }

private:
    Platform::X11ScreenGrabber& m_grabber;
    Platform::X11::WorkerConnection& m_worker;
};

}  // namespace

ScreenGrabbing& ScreenGrabbing::system()
{
    static SystemGrabbing grabbing(Platform::X11ScreenGrabber::shared(), Platform::X11::WorkerConnection::shared());
    return grabbing;
}

QRect rootPixelRect(const Platform::ScreenInfo& screen, const QRectF& primaryQt)
{
    const QRectF qt = Platform::ScreenGeometry::toQt(screen.frame, primaryQt);
    const double s = screen.backingScaleFactor > 0 ? screen.backingScaleFactor : 1.0;
    return QRect(int(std::round(qt.x() * s)), int(std::round(qt.y() * s)), int(std::round(qt.width() * s)),
                 int(std::round(qt.height() * s)));
}

int displayIdForName(const QString& name)
{
    static std::mutex lock;
    static QHash<QString, int> ids;
    std::lock_guard guard(lock);
    if (const auto it = ids.constFind(name); it != ids.cend())
        return *it;
    const int id = int(ids.size()) + 1;
    ids.insert(name, id);
    return id;
}

// ---- EarlyDisplayFreeze

std::optional<CapturedDisplay> EarlyDisplayFreeze::wait(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (!m_done.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)), [this] { return m_finished; }))
        return std::nullopt;
    return m_captured;
}

void EarlyDisplayFreeze::onCompletion(std::function<void(std::optional<CapturedDisplay>)> completion)
{
    std::unique_lock lock(m_mutex);
    if (!m_finished) {
        m_waiting.append(std::move(completion));
        return;
    }
    onMainThread([completion = std::move(completion), captured = m_captured] { completion(captured); });
}

void EarlyDisplayFreeze::finish(std::optional<CapturedDisplay> captured)
{
    QList<std::function<void(std::optional<CapturedDisplay>)>> waiting;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        m_captured = std::move(captured);
        waiting.swap(m_waiting);
    }
    m_done.notify_all();
    for (auto& completion : waiting)
        onMainThread([completion = std::move(completion), captured = m_captured] { completion(captured); });
}

// ---- DisplayCapturing

void DisplayCapturing::captureScreenUnderCursor(const Platform::ScreenList& screens, DisplayCallback done)
{
    std::optional<Platform::ScreenInfo> screen = screens.screenContaining(screens.pointerLocation());
    if (!screen)
        screen = screens.mainScreen();
    if (!screen) {
        done(std::nullopt);
        return;
    }
    capture(*screen, std::move(done));
}

// ---- SystemDisplayCapturer

struct SystemDisplayCapturer::Crop {
    Platform::ScreenInfo screen;
    int id = 0;
    QRect pixels;
};

namespace {

std::optional<CapturedDisplay> cropOut(const QImage& image, const Platform::ScreenInfo& screen, int id,
                                       const QRect& pixels)
{
    if (image.isNull() || pixels.isEmpty() || !image.rect().contains(pixels))
        return std::nullopt;
    const double scale =
        screen.frame.width() > 0 ? double(pixels.width()) / screen.frame.width() : screen.backingScaleFactor;
    return CapturedDisplay{image.copy(pixels), screen, scale, id};
}

}  // namespace

SystemDisplayCapturer::SystemDisplayCapturer(Platform::ScreenList& screens, ScreenGrabbing& grabbing,
                                             std::function<QRectF()> primaryQt)
    : m_screens(screens), m_grabbing(grabbing), m_primaryQt(std::move(primaryQt))
{
    if (!m_primaryQt)
        m_primaryQt = [] { return Platform::ScreenGeometry::primaryScreenGeometry(); };
}

QList<SystemDisplayCapturer::Crop> SystemDisplayCapturer::targets(const QList<Platform::ScreenInfo>& screens) const
{
    QList<Crop> crops;
    const QRectF primary = m_primaryQt();
    for (const Platform::ScreenInfo& screen : screens)
        crops.append({screen, displayIdForName(screen.name), rootPixelRect(screen, primary)});
    return crops;
}

QList<std::optional<CapturedDisplay>> SystemDisplayCapturer::grabFast(const QList<Crop>& crops)
{
    QList<std::optional<CapturedDisplay>> results;
    if (crops.isEmpty())
        return results;
    QElapsedTimer timer;
    timer.start();
    QImage root = m_grabbing.grabShared();
    const qint64 grabNs = timer.nsecsElapsed();
    QStringList parts;
    for (const Crop& crop : crops) {
        QElapsedTimer cropTimer;
        cropTimer.start();
        results.append(cropOut(root, crop.screen, crop.id, crop.pixels));
        const qint64 ms = (grabNs + cropTimer.nsecsElapsed()) / 1000000;
        parts.append(QStringLiteral("%1=%2ms%3")
                         .arg(crop.id)
                         .arg(ms)
                         .arg(results.constLast() ? QString() : QStringLiteral("(failed)")));
    }
    // The segment goes back to the grabber before anything else waits.
    root = QImage();
    ScreenshotDiagnostics::log(QStringLiteral("display grab: ") + parts.join(u' '));
    return results;
}

void SystemDisplayCapturer::capture(const Platform::ScreenInfo& screen, DisplayCallback done)
{
    const QList<Crop> crops = targets({screen});
    inBackground([this, crops, done = std::move(done)]() mutable {
        std::optional<CapturedDisplay> fast = grabFast(crops).constFirst();
        if (!fast)
            fast = cropOut(m_grabbing.grabPlain(), crops[0].screen, crops[0].id, crops[0].pixels);
        onMainThread([this, crops, fast = std::move(fast), done = std::move(done)]() mutable {
            if (!fast)
                fast = cropOut(m_grabbing.grabThroughQt(), crops[0].screen, crops[0].id, crops[0].pixels);
            done(std::move(fast));
        });
    });
}

void SystemDisplayCapturer::captureAllScreens(DisplaysCallback done)
{
    // Asked while a grab runs, a caller waits for the next grab, which answers
    // everyone who asked meanwhile: asks faster than grabs hold two at most.
    m_allScreensWaiting.append(std::move(done));
    if (!m_allScreensRunning)
        grabAllScreens();
}

void SystemDisplayCapturer::grabAllScreens()
{
    m_allScreensRunning = true;
    QList<DisplaysCallback> callers = std::exchange(m_allScreensWaiting, {});
    const QList<Crop> crops = targets(m_screens.screens());
    inBackground([this, crops, callers = std::move(callers)]() mutable {
        const QList<std::optional<CapturedDisplay>> fast = grabFast(crops);
        QList<CapturedDisplay> captured;
        QList<Crop> retry;
        for (qsizetype i = 0; i < crops.size(); ++i) {
            if (fast[i])
                captured.append(*fast[i]);
            else
                retry.append(crops[i]);
        }
        // The displays the fast grab missed, from one plain grab for all of them.
        QList<Crop> last;
        if (!retry.isEmpty()) {
            const QImage plain = m_grabbing.grabPlain();
            for (const Crop& crop : retry) {
                if (auto display = cropOut(plain, crop.screen, crop.id, crop.pixels))
                    captured.append(*display);
                else
                    last.append(crop);
            }
        }
        onMainThread([this, captured = std::move(captured), last, callers = std::move(callers)]() mutable {
            if (!last.isEmpty()) {
                const QImage qt = m_grabbing.grabThroughQt();
                for (const Crop& crop : last)
                    if (auto display = cropOut(qt, crop.screen, crop.id, crop.pixels))
                        captured.append(*display);
            }
            // The pictures are shared among the callers, never copied.
            for (DisplaysCallback& done : callers)
                done(captured);
            m_allScreensRunning = false;
            if (!m_allScreensWaiting.isEmpty())
                grabAllScreens();
        });
    });
}

QList<CapturedDisplay> SystemDisplayCapturer::captureAllScreensSynchronously()
{
    QList<CapturedDisplay> captured;
    for (const std::optional<CapturedDisplay>& display : grabFast(targets(m_screens.screens())))
        if (display)
            captured.append(*display);
    return captured;
}

std::shared_ptr<EarlyDisplayFreeze> SystemDisplayCapturer::beginEarlyFreeze(const Platform::ScreenInfo& screen)
{
    auto freeze = std::make_shared<EarlyDisplayFreeze>();
    const QList<Crop> crops = targets({screen});
    inBackground([this, freeze, crops] { freeze->finish(grabFast(crops).constFirst()); });
    return freeze;
}

bool SystemDisplayCapturer::grabMatchesPickedWindow(QSizeF imagePixels, QSizeF windowPoints, double pixelScale)
{
    return std::abs(imagePixels.width() - windowPoints.width() * pixelScale) <= 4 &&
           std::abs(imagePixels.height() - windowPoints.height() * pixelScale) <= 4;
}

void SystemDisplayCapturer::captureWindow(uint32_t window, WindowCallback done)
{
    const QString id = QStringLiteral("windowGrab id=") + QString::number(window);
    if (!m_grabbing.compositorRunning()) {
        ScreenshotDiagnostics::log(id + QStringLiteral(" no compositor → frozen-crop fallback"));
        done(std::nullopt);
        return;
    }
    inBackground([this, window, id, done = std::move(done)]() mutable {
        const Platform::X11WindowImage::Result result = m_grabbing.windowImages({window}).constFirst();
        onMainThread([this, result, id, done = std::move(done)] {
            using Status = Platform::X11WindowImage::Result::Status;
            switch (result.status) {
            case Status::noCompositor:
                ScreenshotDiagnostics::log(id + QStringLiteral(" no compositor → frozen-crop fallback"));
                done(std::nullopt);
                return;
            case Status::gone:
                ScreenshotDiagnostics::log(
                    id + QStringLiteral(" not in SCShareableContent → CG grab / frozen-crop fallback"));
                done(std::nullopt);
                return;
            case Status::failed:
                ScreenshotDiagnostics::log(id +
                                           QStringLiteral(" captureImage failed → CG grab / frozen-crop fallback"));
                done(std::nullopt);
                return;
            case Status::ok: break;
            }
            const QPointF centre = Platform::ScreenGeometry::fromQt(QRectF(result.bounds), m_primaryQt()).center();
            const std::optional<Platform::ScreenInfo> screen = m_screens.screenContaining(centre);
            const double scale = screen && screen->backingScaleFactor > 0 ? screen->backingScaleFactor : 1.0;
            const QRectF frame(result.bounds.x() / scale, result.bounds.y() / scale, result.bounds.width() / scale,
                               result.bounds.height() / scale);
            const bool matches = grabMatchesPickedWindow(result.image.size(), frame.size(), scale);
            ScreenshotDiagnostics::log(
                id + QStringLiteral(" frame=") + rectText(frame) + QStringLiteral(" contentRect=") +
                rectText(QRectF(QPointF(0, 0), frame.size())) + QStringLiteral(" scale=") + decimal(scale) +
                QStringLiteral(" image=%1x%2 ").arg(result.image.width()).arg(result.image.height()) +
                (matches ? QStringLiteral("ok")
                         : QStringLiteral("size mismatch (child-window group composite?) → CG grab / frozen-crop "
                                          "fallback")));
            done(matches ? std::optional<QImage>(result.image) : std::nullopt);
        });
    });
}

QHash<uint32_t, QImage> SystemDisplayCapturer::captureWindowsConcurrently(const QList<uint32_t>& windows)
{
    QHash<uint32_t, QImage> images;
    if (windows.isEmpty())
        return images;
    const QList<Platform::X11WindowImage::Result> results = m_grabbing.windowImages(windows);
    for (qsizetype i = 0; i < windows.size() && i < results.size(); ++i)
        if (results[i].status == Platform::X11WindowImage::Result::Status::ok)
            images.insert(windows[i], results[i].image);
    return images;
}

// ---- DisplaySpanningOverlays

namespace DisplaySpanningOverlays {

QList<QRectF> activeDisplayBounds(const Platform::ScreenList& screens, const QRectF& primaryQt)
{
    QList<QRectF> bounds;
    for (const Platform::ScreenInfo& screen : screens.screens())
        bounds.append(QRectF(rootPixelRect(screen, primaryQt)));
    return bounds;
}

bool spans(const QRectF& rect, const QList<QRectF>& displays)
{
    for (const QRectF& display : displays)
        if (rect.width() >= 0.9 * display.width() && rect.height() >= 0.9 * display.height())
            return true;
    return false;
}

}  // namespace DisplaySpanningOverlays

}  // namespace NebrikShared
