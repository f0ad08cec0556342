#include "NebrikShared/Capture/Screenshot/CaptureWarmer.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "Platform/System/SessionAccess.h"
#include "Platform/X11/X11ScreenGrabber.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <cmath>

namespace NebrikShared {

CaptureWarmer::CaptureWarmer(Platform::Scheduler& scheduler, std::function<bool()> reachable, Warm warm,
                             QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_reachable(std::move(reachable)), m_warm(std::move(warm))
{}

CaptureWarmer& CaptureWarmer::shared()
{
    static CaptureWarmer* warmer = [] {
        auto* made = new CaptureWarmer(
            Platform::Scheduler::shared(), [] { return Platform::SessionAccess::screenContentsReachable(); },
            [](std::function<void(double)> done) {
                QThreadPool::globalInstance()->start([done = std::move(done)] {
                    QElapsedTimer timer;
                    timer.start();
                    Platform::X11ScreenGrabber::shared().warm();
                    const double ms = timer.nsecsElapsed() / 1e6;
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [done, ms] { done(ms); }, Qt::QueuedConnection);
                });
            },
            QCoreApplication::instance());
        made->followSystem();
        return made;
    }();
    return *warmer;
}

void CaptureWarmer::start()
{
    if (m_started)
        return;
    m_started = true;
    warmUp(QStringLiteral("launch"));
    schedule();
}

void CaptureWarmer::schedule()
{
    QPointer<CaptureWarmer> self(this);
    m_scheduler.after(interval, [self] {
        if (!self)
            return;
        self->warmUp(QStringLiteral("periodic"));
        self->schedule();
    });
}

void CaptureWarmer::screensChanged()
{
    if (m_started)
        warmUp(QStringLiteral("screens"));
}

void CaptureWarmer::resumed()
{
    if (m_started)
        warmUp(QStringLiteral("wake"));
}

void CaptureWarmer::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        resumed();
}

void CaptureWarmer::warmUp(const QString& reason)
{
    if (!m_reachable || !m_reachable())
        return;
    m_warm([reason](double ms) {
        if (ms > loggedAboveMs)
            ScreenshotDiagnostics::log(
                QStringLiteral("capture warm-up (%1) took %2ms").arg(reason, QString::number(std::round(ms), 'f', 0)));
    });
}

void CaptureWarmer::followSystem()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const auto follow = [this](QScreen* screen) {
            connect(screen, &QScreen::geometryChanged, this, &CaptureWarmer::screensChanged);
        };
        for (QScreen* screen : QGuiApplication::screens())
            follow(screen);
        connect(app, &QGuiApplication::screenAdded, this, [this, follow](QScreen* screen) {
            follow(screen);
            screensChanged();
        });
        connect(app, &QGuiApplication::screenRemoved, this, &CaptureWarmer::screensChanged);
    }
    // No system bus (a container, the test desktop): no resume warm-ups.
    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                         QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

}  // namespace NebrikShared
