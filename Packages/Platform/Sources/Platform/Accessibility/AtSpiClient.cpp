#include "Platform/Accessibility/AtSpiClient.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <algorithm>

namespace Platform {

namespace {

const QString registry = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");
const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString component = QStringLiteral("org.a11y.atspi.Component");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
// Screen coordinates in Component calls.
constexpr uint screenCoordinates = 0;

std::optional<AtSpiRef> refFrom(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument arg = value.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("(so)"))
        return std::nullopt;
    QString service;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> service >> path;
    arg.endStructure();
    if (service.isEmpty() || path.path().isEmpty() || path.path() == nullPath)
        return std::nullopt;
    return AtSpiRef{service, path.path()};
}

}  // namespace

AtSpiClient& AtSpiClient::shared()
{
    // Never destroyed: its bus connection must not outlive Qt's D-Bus threads at exit.
    static auto* client = new AtSpiClient;
    return *client;
}

AtSpiClient::AtSpiClient() = default;

AtSpiClient::~AtSpiClient()
{
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_bus->name());
}

bool AtSpiClient::isConnected()
{
    if (m_bus && m_bus->isConnected())
        return true;
    if (m_tried)
        return false;
    m_tried = true;
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage answer = QDBusConnection::sessionBus().call(ask, QDBus::Block, 2000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return false;
    const QString address = answer.arguments().first().toString();
    if (address.isEmpty())
        return false;
    static int count = 0;
    const QString name = QStringLiteral("stikto-a11y-%1").arg(++count);
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, name));
    return m_bus->isConnected();
}

int AtSpiClient::waitMs()
{
    if (m_deadline.isForever())
        return callLimitMs;
    return int(std::clamp<qint64>(m_deadline.remainingTime(), 0, callLimitMs));
}

std::optional<QVariantList> AtSpiClient::call(const AtSpiRef& ref, const QString& interface, const QString& method,
                                              const QVariantList& arguments)
{
    if (!isConnected())
        return std::nullopt;
    const int wait = waitMs();
    if (wait <= 0) {
        m_timedOut = true;
        return std::nullopt;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage answer = m_bus->call(message, QDBus::Block, wait);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        if (answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
            answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
            m_timedOut = true;
        return std::nullopt;
    }
    return answer.arguments();
}

std::optional<QVariant> AtSpiClient::property(const AtSpiRef& ref, const QString& interface, const QString& name)
{
    const std::optional<QVariantList> a =
        call(ref, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    if (!a || a->isEmpty())
        return std::nullopt;
    return a->first().value<QDBusVariant>().variant();
}

std::optional<AtSpiRef> AtSpiClient::application(qint64 pid)
{
    if (pid <= 0 || !isConnected())
        return std::nullopt;
    if (const auto known = m_applications.constFind(pid); known != m_applications.cend())
        return *known;
    for (const AtSpiRef& app : children(AtSpiRef{registry, rootPath})) {
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("GetConnectionUnixProcessID"));
        ask.setArguments({app.service});
        const int wait = waitMs();
        if (wait <= 0) {
            m_timedOut = true;
            return std::nullopt;
        }
        const QDBusMessage answer = m_bus->call(ask, QDBus::Block, wait);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
            continue;
        const qint64 owner = answer.arguments().first().toLongLong();
        const AtSpiRef root{app.service, rootPath};
        m_applications.insert(owner, root);
        if (owner == pid)
            return root;
    }
    return std::nullopt;
}

QList<AtSpiRef> AtSpiClient::children(const AtSpiRef& ref)
{
    QList<AtSpiRef> out;
    const std::optional<QVariantList> a = call(ref, accessible, QStringLiteral("GetChildren"), {});
    if (!a || a->isEmpty() || !a->first().canConvert<QDBusArgument>())
        return out;
    const QDBusArgument arg = a->first().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        if (!service.isEmpty() && path.path() != nullPath)
            out.append({service, path.path()});
    }
    arg.endArray();
    return out;
}

std::optional<AtSpiRef> AtSpiClient::accessibleAtPoint(const AtSpiRef& ref, QPoint p)
{
    const std::optional<QVariantList> a =
        call(ref, component, QStringLiteral("GetAccessibleAtPoint"), {qint32(p.x()), qint32(p.y()), screenCoordinates});
    if (!a || a->isEmpty())
        return std::nullopt;
    return refFrom(a->first());
}

std::optional<QRect> AtSpiClient::extents(const AtSpiRef& ref)
{
    const std::optional<QVariantList> a = call(ref, component, QStringLiteral("GetExtents"), {screenCoordinates});
    if (!a || a->isEmpty() || !a->first().canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument arg = a->first().value<QDBusArgument>();
    qint32 x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    return QRect(x, y, w, h);
}

std::optional<AtSpiClient::Value> AtSpiClient::value(const AtSpiRef& ref)
{
    static const QString valueInterface = QStringLiteral("org.a11y.atspi.Value");
    Value v;
    const std::pair<const char*, double*> fields[] = {{"CurrentValue", &v.current},
                                                      {"MinimumValue", &v.minimum},
                                                      {"MaximumValue", &v.maximum}};
    for (const auto& [name, into] : fields) {
        const std::optional<QVariant> read = property(ref, valueInterface, QString::fromLatin1(name));
        bool ok = false;
        const double number = read ? read->toDouble(&ok) : 0;
        if (!ok)
            return std::nullopt;
        *into = number;
    }
    return v;
}

std::optional<AtSpiRef> AtSpiClient::parent(const AtSpiRef& ref)
{
    const std::optional<QVariant> v = property(ref, accessible, QStringLiteral("Parent"));
    if (!v)
        return std::nullopt;
    return refFrom(*v);
}

std::optional<QString> AtSpiClient::roleName(const AtSpiRef& ref)
{
    const std::optional<QVariantList> a = call(ref, accessible, QStringLiteral("GetRoleName"), {});
    if (!a || a->isEmpty())
        return std::nullopt;
    return a->first().toString();
}

std::optional<QString> AtSpiClient::name(const AtSpiRef& ref)
{
    const std::optional<QVariant> v = property(ref, accessible, QStringLiteral("Name"));
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

std::optional<QString> AtSpiClient::description(const AtSpiRef& ref)
{
    const std::optional<QVariant> v = property(ref, accessible, QStringLiteral("Description"));
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

std::optional<QString> AtSpiClient::text(const AtSpiRef& ref)
{
    const std::optional<QVariantList> a = call(ref, textInterface, QStringLiteral("GetText"), {qint32(0), qint32(-1)});
    if (!a || a->isEmpty())
        return std::nullopt;
    return a->first().toString();
}

std::optional<QString> AtSpiClient::selectedText(const AtSpiRef& ref)
{
    const std::optional<QVariantList> range = call(ref, textInterface, QStringLiteral("GetSelection"), {qint32(0)});
    if (!range || range->size() < 2)
        return std::nullopt;
    const qint32 from = range->at(0).toInt(), to = range->at(1).toInt();
    if (to <= from)
        return std::nullopt;
    const std::optional<QVariantList> a = call(ref, textInterface, QStringLiteral("GetText"), {from, to});
    if (!a || a->isEmpty())
        return std::nullopt;
    return a->first().toString();
}

}  // namespace Platform
