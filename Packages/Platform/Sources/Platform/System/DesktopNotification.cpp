#include "Platform/System/DesktopNotification.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace Platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// The urgency hint's "critical".
constexpr uchar critical = 2;

class BusNotification final : public DesktopNotification {
public:
    BusNotification(const QDBusConnection& bus, int timeoutMs) : m_bus(bus), m_timeoutMs(timeoutMs) {}

    bool show(const QString& summary, const QString& body) override
    {
        if (!m_bus.isConnected())
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
        const QString entry = QGuiApplication::desktopFileName();
        QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(critical)}};
        if (!entry.isEmpty())
            hints.insert(QStringLiteral("desktop-entry"), entry);
        // Name, no notification to replace, icon, summary, body, no actions,
        // hints, the service's own expiry.
        call << QCoreApplication::applicationName() << 0U << entry << summary << body << QStringList() << hints << -1;
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
};

}  // namespace

std::unique_ptr<DesktopNotification> DesktopNotification::onBus(const QDBusConnection& bus, int timeoutMs)
{
    return std::make_unique<BusNotification>(bus, timeoutMs);
}

}  // namespace Platform
