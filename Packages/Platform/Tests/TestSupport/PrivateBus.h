#pragma once
// A D-Bus session bus of the test's own: a dbus-daemon started for the test and
// stopped with it, so that no real desktop service answers and names claimed
// here never meet the desktop's own bus.
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(TestSupport::helperTimeoutMs))
            return;
        // The address is the first line the daemon prints once it listens.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(TestSupport::helperTimeoutMs)) {}
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000))
            m_daemon.kill();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // A connection of its own to this bus, disconnected when the bus goes.
    QDBusConnection connect(const QString& name)
    {
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }
    bool isRunning() const { return !m_address.isEmpty(); }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

}  // namespace TestSupport
