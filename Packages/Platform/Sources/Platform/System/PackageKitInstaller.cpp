#include "Platform/System/PackageKitInstaller.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace Platform {

namespace {

const QString kService = QString::fromLatin1(PackageKitInstaller::serviceName);
const QString kPath = QStringLiteral("/org/freedesktop/PackageKit");
const QString kInterface = QStringLiteral("org.freedesktop.PackageKit");
const QString kTransaction = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// Bit fields of PackageKit's enumerations: the filter "not installed" and the
// transaction flag "only trusted".
constexpr quint64 kFilterNotInstalled = quint64(1) << 3;
constexpr quint64 kFlagOnlyTrusted = quint64(1) << 1;
constexpr uint kExitSuccess = 1;

// One transaction's signals, until it finishes.
class Transaction final : public QObject {
    Q_OBJECT
public:
    using Finished = std::function<void(bool succeeded, const QStringList& packageIds, const QString& error)>;
    Transaction(QDBusConnection bus, QString path, Finished finished)
        : m_bus(std::move(bus)), m_path(std::move(path)), m_finished(std::move(finished))
    {
        m_bus.connect(kService, m_path, kTransaction, QStringLiteral("Package"), this,
                      SLOT(package(uint, QString, QString)));
        m_bus.connect(kService, m_path, kTransaction, QStringLiteral("ErrorCode"), this,
                      SLOT(errorCode(uint, QString)));
        m_bus.connect(kService, m_path, kTransaction, QStringLiteral("Finished"), this, SLOT(finished(uint, uint)));
    }
    ~Transaction() override
    {
        m_bus.disconnect(kService, m_path, kTransaction, QStringLiteral("Package"), this,
                         SLOT(package(uint, QString, QString)));
        m_bus.disconnect(kService, m_path, kTransaction, QStringLiteral("ErrorCode"), this,
                         SLOT(errorCode(uint, QString)));
        m_bus.disconnect(kService, m_path, kTransaction, QStringLiteral("Finished"), this, SLOT(finished(uint, uint)));
    }
    void fail(const QString& error)
    {
        if (m_finished)
            std::exchange(m_finished, nullptr)(false, {}, error);
        deleteLater();
    }

private Q_SLOTS:
    void package(uint, const QString& packageId, const QString&) { m_packageIds.append(packageId); }
    void errorCode(uint, const QString& details) { m_error = details; }
    void finished(uint exit, uint)
    {
        if (m_finished)
            std::exchange(m_finished, nullptr)(exit == kExitSuccess && m_error.isEmpty(), m_packageIds,
                                               m_error.isEmpty() && exit != kExitSuccess
                                                   ? QStringLiteral("PackageKit ended with %1").arg(exit)
                                                   : m_error);
        deleteLater();
    }

private:
    QDBusConnection m_bus;
    QString m_path;
    Transaction::Finished m_finished;
    QStringList m_packageIds;
    QString m_error;
};

// Makes a transaction, then calls `method` on it with the arguments.
void runTransaction(QObject* context, QDBusConnection bus, const QString& method, const QList<QVariant>& arguments,
                    Transaction::Finished finished)
{
    const QDBusMessage create =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateTransaction"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(create), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [bus, method, arguments, finished, watcher]() mutable {
                         watcher->deleteLater();
                         const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
                         if (reply.isError()) {
                             finished(false, {}, reply.error().message());
                             return;
                         }
                         const QString path = reply.value().path();
                         auto* transaction = new Transaction(bus, path, finished);
                         QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kTransaction, method);
                         call.setArguments(arguments);
                         // polkit may wait for the person as long as it takes.
                         auto* started = new QDBusPendingCallWatcher(bus.asyncCall(call, -1), transaction);
                         QObject::connect(started, &QDBusPendingCallWatcher::finished, transaction,
                                          [started, transaction] {
                                              started->deleteLater();
                                              if (started->isError())
                                                  transaction->fail(started->error().message());
                                          });
                     });
}

}  // namespace

PackageKitInstaller::PackageKitInstaller(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus))
{}

bool PackageKitInstaller::isAvailable()
{
    if (!m_bus.isConnected())
        return false;
    QDBusConnectionInterface* bus = m_bus.interface();
    if (!bus)
        return false;
    if (bus->isServiceRegistered(kService))
        return true;
    // Started on demand by the bus.
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

void PackageKitInstaller::install(const QString& package, std::function<void(std::optional<QString> error)> done)
{
    QPointer<PackageKitInstaller> self(this);
    auto answer = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
    runTransaction(this, m_bus, QStringLiteral("Resolve"),
                   {QVariant::fromValue(kFilterNotInstalled), QVariant::fromValue(QStringList{package})},
                   [self, answer, package](bool succeeded, const QStringList& ids, const QString& error) {
                       if (!self)
                           return;
                       if (!succeeded || ids.isEmpty()) {
                           (*answer)(error.isEmpty() ? QStringLiteral("PackageKit does not offer %1").arg(package)
                                                     : error);
                           return;
                       }
                       runTransaction(self, self->m_bus, QStringLiteral("InstallPackages"),
                                      {QVariant::fromValue(kFlagOnlyTrusted),
                                       QVariant::fromValue(QStringList{ids.first()})},
                                      [answer](bool installed, const QStringList&, const QString& failure) {
                                          if (installed)
                                              (*answer)(std::nullopt);
                                          else
                                              (*answer)(failure);
                                      });
                   });
}

}  // namespace Platform

#include "PackageKitInstaller.moc"
