// A desktop notification is a Notify call to the session bus's notification
// service, which answers from another process while the caller waits; without
// a service, or with one that does not answer in time, it fails within about
// the timeout.
#include "Platform/System/DesktopNotification.h"
#include "TestSupport/PrivateBus.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <QVariantMap>
#include <gtest/gtest.h>

// The notification service, answering on a thread of its own: the caller's
// thread is blocked in the call.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QMutex mutex;
    QVariantList call;
    bool stalls = false;
public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        if (stalls)
            QThread::msleep(1500);
        QMutexLocker locker(&mutex);
        call = {appName, replacesId, icon, summary, body, actions, hints, timeout};
        return 7;
    }
};

namespace {

using TestSupport::PrivateBus;

// The service's object lives on its own thread, so that its calls are
// delivered there while the test's thread waits for the answer.
struct ServiceThread {
    QThread thread;
    FakeNotifications service;
    ServiceThread(PrivateBus& bus, bool stalls)
    {
        service.stalls = stalls;
        service.moveToThread(&thread);
        thread.start();
        QDBusConnection connection = bus.connect(QStringLiteral("notifications"));
        ok = connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                       QDBusConnection::ExportAllSlots) &&
             connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~ServiceThread()
    {
        thread.quit();
        thread.wait();
    }
    bool ok = false;
};

TEST(DesktopNotification, TheServiceIsAskedToShowTheMessageAsCritical)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    ServiceThread notifications(bus, false);
    ASSERT_TRUE(notifications.ok);

    const auto notification = Platform::DesktopNotification::onBus(bus.connect(QStringLiteral("program")));
    EXPECT_TRUE(notification->show(QStringLiteral("Stikto"), QStringLiteral("Not everything was saved.\nSorry.")));
    QMutexLocker locker(&notifications.service.mutex);
    const QVariantList& call = notifications.service.call;
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), QCoreApplication::applicationName());
    EXPECT_EQ(call[1].toUInt(), 0U) << "replaces nothing";
    EXPECT_EQ(call[3].toString(), QStringLiteral("Stikto"));
    EXPECT_EQ(call[4].toString(), QStringLiteral("Not everything was saved.\nSorry."));
    EXPECT_TRUE(call[5].toStringList().isEmpty());
    EXPECT_EQ(call[6].toMap().value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(call[7].toInt(), -1) << "the service's own expiry";
}

TEST(DesktopNotification, WithoutAServiceOrAnAnswerInTimeItFailsWithinTheTimeout)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Platform::DesktopNotification::onBus(bus.connect(QStringLiteral("alone")), 300)
                         ->show(QStringLiteral("Stikto"), QStringLiteral("nobody hears this")));
        EXPECT_LT(clock.elapsed(), 2500) << "no service: the bus answers at once";
    }
    {
        ServiceThread notifications(bus, true);
        ASSERT_TRUE(notifications.ok);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Platform::DesktopNotification::onBus(bus.connect(QStringLiteral("waiting")), 300)
                         ->show(QStringLiteral("Stikto"), QStringLiteral("too late")));
        EXPECT_LT(clock.elapsed(), 1400) << "the timeout, not the service's stall";
    }
    EXPECT_FALSE(Platform::DesktopNotification::onBus(QDBusConnection(QStringLiteral("unconnected")))
                     ->show(QStringLiteral("Stikto"), QStringLiteral("no bus")));
}

}  // namespace

#include "DesktopNotificationTests.moc"
