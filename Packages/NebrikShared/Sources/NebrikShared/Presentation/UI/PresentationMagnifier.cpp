#include "NebrikShared/Presentation/UI/PresentationMagnifier.h"

#include "NebrikShared/Presentation/PresentationMagnifierGeometry.h"
#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"
#include "Platform/X11/X11RectGrabber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>
#include <cmath>
#include <mutex>

namespace NebrikShared {

namespace Geometry = PresentationMagnifierGeometry;

class PresentationMagnifierLens final : public QWidget {
public:
    explicit PresentationMagnifierLens(Platform::WindowStack& stack)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowTitle(QStringLiteral("magnifier"));
        m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture,
                                            Platform::WindowLevel::magnifier, stack);
        m_floating->setInputRegion(Platform::InputRegion::none());
        setFixedSize(int(Geometry::lensSide), int(Geometry::lensSide));
        // Without a compositor the corners would show black: the window is cut
        // to its circle.
        if (!Platform::X11Compositor::isRunning())
            setMask(QRegion(rect(), QRegion::Ellipse));
    }
    Platform::FloatingWindow& floating() { return *m_floating; }
    void setPicture(QImage picture)
    {
        m_picture = std::move(picture);
        update();
    }
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Without a compositor the window is cut to its circle and nothing
        // blends: the edge outside the ring is the ring's white, not black.
        painter.fillRect(rect(), Platform::X11Compositor::isRunning() ? QColor(Qt::transparent) : QColor(Qt::white));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.save();
        painter.setClipPath(clip);
        if (!m_picture.isNull()) {
            painter.fillRect(rect(), Qt::black);
            painter.drawImage(QRectF(rect()), m_picture);
        } else {
            painter.fillRect(rect(), QGuiApplication::palette().color(QPalette::Window));
        }
        painter.restore();
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.85f), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }

private:
    Platform::FloatingWindow* m_floating = nullptr;
    QImage m_picture;
};

// The grab's own thread and connection; the grabber is touched only there.
struct PresentationMagnifier::Worker {
    std::unique_ptr<Platform::X11RectGrabber> grabber;
    QSize grabberSize;
    // Last, so that it is the first to go: its thread ends before the grabber does.
    Platform::SerialQueue queue{QStringLiteral("magnifier")};

    QRect lastRect;
    uint32_t lastLensWindow = 0;

    // On the worker: `rect` in root pixels; the lens is left out when given.
    // Null when the grab failed, and when nothing on the screen changed and
    // the pointer stayed since the last grab of the same square (`unchanged`).
    QImage grab(const QRect& rect, uint32_t lensWindow, const QRect& lensBounds, bool* unchanged)
    {
        *unchanged = false;
        if (rect.size() != grabberSize || !grabber) {
            grabber = std::make_unique<Platform::X11RectGrabber>();
            grabberSize = rect.size();
            lastRect = QRect();
            QString error;
            if (!grabber->open(rect.size(), &error)) {
                grabber.reset();
                return {};
            }
        }
        // Also reads the damage reports, which would otherwise pile up.
        const bool changed = grabber->changedSinceLastLook();
        if (!changed && rect == lastRect && lensWindow == lastLensWindow) {
            *unchanged = true;
            return {};
        }
        lastRect = rect;
        lastLensWindow = lensWindow;
        QImage picture(rect.size(), QImage::Format_RGB32);
        std::vector<std::pair<uint32_t, QRect>> leftOut;
        if (lensWindow)
            leftOut.emplace_back(lensWindow, lensBounds);
        if (!grabber->grab(rect, false, picture.bits(), leftOut))
            return {};
        // The server leaves the fourth byte as it likes; the picture is opaque.
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] |= 0xFF000000u;
        }
        return picture;
    }
};

PresentationMagnifier::PresentationMagnifier(Platform::ScreenList& screens, Platform::Scheduler& scheduler,
                                             Platform::UserDefaults& defaults, Platform::WindowStack& stack,
                                             QObject* parent)
    : QObject(parent), m_screens(screens), m_scheduler(scheduler), m_defaults(defaults), m_stack(stack)
{}

PresentationMagnifier::~PresentationMagnifier()
{
    stop();
}

bool PresentationMagnifier::isStarted() const
{
    return !m_lens.isNull();
}

QWidget* PresentationMagnifier::panel() const
{
    return m_lens.data();
}

QImage PresentationMagnifier::picture() const
{
    return m_lens ? m_lens->picture() : QImage();
}

void PresentationMagnifier::start()
{
    if (m_lens)
        return;
    m_zoom = PresentationPreferences::magnifierZoom(m_defaults);
    if (!m_worker)
        m_worker = std::make_unique<Worker>();
    m_isGrabbing = false;
    auto* lens = new PresentationMagnifierLens(m_stack);
    m_lens = lens;
    const QPointF pointer = m_screens.pointerLocation();
    const QPointF origin = Geometry::origin(pointer, QSizeF(lens->size()), m_zoom, m_screens.screens());
    lens->move(Platform::ScreenGeometry::toQt(QRectF(origin, QSizeF(lens->size()))).topLeft().toPoint());
    lens->floating().show();
    tick();
}

void PresentationMagnifier::stop()
{
    m_timer.cancel();
    m_timer = {};
    ++m_generation;
    if (m_lens) {
        m_lens->floating().hide();
        delete m_lens.data();
    }
    m_cachedScreens.clear();
    m_lensListed = false;
    m_cacheStamp = 0;
    m_cachedForWindow = 0;
}

void PresentationMagnifier::resetCache()
{
    m_cacheStamp = 0;
    if (!m_lens)
        return;
    const QPointF origin = Geometry::origin(m_lastPointer, QSizeF(m_lens->size()), m_zoom, m_screens.screens());
    m_lens->move(Platform::ScreenGeometry::toQt(QRectF(origin, QSizeF(m_lens->size()))).topLeft().toPoint());
}

void PresentationMagnifier::refreshCacheIfNeeded(uint32_t lensWindow)
{
    const double now = m_scheduler.uptime();
    const double allowedAge = m_lensListed ? 60 : 0.25;
    if (m_cacheStamp > 0 && now - m_cacheStamp < allowedAge && m_cachedForWindow == lensWindow)
        return;
    m_cachedScreens = m_screens.screens();
    m_lensListed = m_lens && m_lens->isVisible();
    m_cacheStamp = now;
    m_cachedForWindow = lensWindow;
}

void PresentationMagnifier::tick()
{
    if (!m_lens)
        return;
    QElapsedTimer spent;
    spent.start();
    // The next tick first, so a slow tick does not stretch the interval.
    QPointer<PresentationMagnifier> self(this);
    m_timer = m_scheduler.after(Geometry::tickInterval, [self] {
        if (self)
            self->tick();
    });
    const uint32_t lensWindow = uint32_t(m_lens->winId());
    m_lastPointer = m_screens.pointerLocation();
    const QSizeF lensSize(m_lens->size());
    const QList<Platform::ScreenInfo> screens = m_screens.screens();
    const QPointF origin = Geometry::origin(m_lastPointer, lensSize, m_zoom, screens);
    const QRectF lensFrame(origin, lensSize);
    const QPoint qtOrigin = Platform::ScreenGeometry::toQt(lensFrame).topLeft().toPoint();
    if (m_lens->pos() != qtOrigin)
        m_lens->move(qtOrigin);
    if (m_isGrabbing || !lensWindow) {
        m_lastTickSeconds = double(spent.nsecsElapsed()) / 1e9;
        return;
    }
    refreshCacheIfNeeded(lensWindow);
    const auto screen = std::find_if(m_cachedScreens.cbegin(), m_cachedScreens.cend(),
                                     [&](const auto& s) { return Platform::pointerInRect(m_lastPointer, s.frame); });
    if (screen == m_cachedScreens.cend() && m_cachedScreens.isEmpty()) {
        m_lastTickSeconds = double(spent.nsecsElapsed()) / 1e9;
        return;
    }
    const double scale =
        screen != m_cachedScreens.cend() ? screen->backingScaleFactor : m_cachedScreens.first().backingScaleFactor;
    const QRectF sample = Geometry::sampledRect(m_lastPointer, m_zoom);
    const auto toRoot = [scale](const QRectF& global) {
        const QRectF qt = Platform::ScreenGeometry::toQt(global);
        return QRect(int(std::floor(qt.x() * scale)), int(std::floor(qt.y() * scale)),
                     std::max(1, int(qt.width() * scale)), std::max(1, int(qt.height() * scale)));
    };
    const QRect rect = toRoot(sample);
    const bool leaveLensOut = Geometry::lensCoversSample(m_lastPointer, lensSize, m_zoom, screens);
    const QRect lensBounds = toRoot(lensFrame);
    m_isGrabbing = true;
    const uint64_t generation = m_generation;
    Worker* worker = m_worker.get();
    worker->queue.async([self, worker, rect, lensWindow, lensBounds, leaveLensOut, generation] {
        QElapsedTimer grabbing;
        grabbing.start();
        bool unchanged = false;
        QImage picture = worker->grab(rect, leaveLensOut ? lensWindow : 0, lensBounds, &unchanged);
        const double seconds = double(grabbing.nsecsElapsed()) / 1e9;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, picture = std::move(picture), generation, seconds]() mutable {
                if (!self || self->m_generation != generation)
                    return;
                self->m_isGrabbing = false;
                self->m_lastGrabSeconds = seconds;
                ++self->m_grabsDone;
                // The lens drawing itself is a change on the screen too: the
                // same picture again is not drawn again.
                if (!picture.isNull() && self->m_lens && picture != self->m_lens->picture())
                    self->m_lens->setPicture(std::move(picture));
            },
            Qt::QueuedConnection);
    });
    m_lastTickSeconds = double(spent.nsecsElapsed()) / 1e9;
}

}  // namespace NebrikShared
