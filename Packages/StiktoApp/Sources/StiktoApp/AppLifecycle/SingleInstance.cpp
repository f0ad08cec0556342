#include "StiktoApp/AppLifecycle/SingleInstance.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Bundle/MainBundle.h"
#include "StiktoApp/AppLifecycle/ApplicationDBusAdaptor.h"
#include "StiktoApp/AppLifecycle/RequestReasons.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace StiktoApp::SingleInstance {

QString serviceName()
{
    return Platform::MainBundle::identifier().value_or(NebrikShared::BuildTarget::current().bundleIdentifier());
}

QString objectPath()
{
    return u'/' + QString(serviceName()).replace(u'.', u'/').replace(u'-', u'_');
}

QDBusConnection sessionConnection()
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stikto-session"));
}

std::optional<qint64> ownerPid(QDBusConnection connection)
{
    if (!connection.isConnected())
        return std::nullopt;
    const QDBusReply<uint> pid = connection.interface()->servicePid(serviceName());
    if (!pid.isValid() || pid.value() == 0)
        return std::nullopt;
    return qint64(pid.value());
}

Claim claim(ApplicationService& service, QDBusConnection connection)
{
    if (!connection.isConnected())
        return {Role::alone, QStringLiteral("no session bus: ") + connection.lastError().message()};
    auto* adaptor = service.findChild<ApplicationDBusAdaptor*>(QString(), Qt::FindDirectChildrenOnly);
    if (!adaptor)
        adaptor = new ApplicationDBusAdaptor(service, connection);
    if (!connection.registerObject(objectPath(), &service, QDBusConnection::ExportAdaptors))
        return {Role::alone, QStringLiteral("the object path is taken on this connection")};

    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        connection.interface()->registerService(serviceName(), QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return {Role::primary, {}};
    connection.unregisterObject(objectPath());
    if (reply.isValid())
        return {Role::secondary, {}};
    return {Role::alone, QStringLiteral("the bus refused the name: ") + reply.error().message()};
}

std::optional<QString> handOff(const QStringList& uris, QDBusConnection connection, QDBus::CallMode mode, int timeoutMs)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName,
                                       uris.isEmpty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
    if (uris.isEmpty())
        call << QVariantMap();
    else  // The reasons of a refusal come as keys: this start words them in its own language.
        call << uris << QVariantMap{{RequestReasons::reasonsAsKeysOption, true}};
    // Never start the program through the bus from here: this start is the one
    // that found it running.
    call.setAutoStartService(false);
    const QDBusMessage answer = connection.call(call, mode, timeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return std::nullopt;
    return failureText(answer);
}

QString failureText(const QDBusMessage& answer)
{
    const QString name = answer.errorName();
    // The running copy's own refusals, in words for the person already and in
    // the language both copies read from the settings and the session.
    static const QStringList ownErrors = {ApplicationDBusAdaptor::nothingToPinError,
                                          ApplicationDBusAdaptor::notKeptError,
                                          QDBusError::errorString(QDBusError::Failed),
                                          QDBusError::errorString(QDBusError::InvalidArgs)};
    if (ownErrors.contains(name) && !answer.errorMessage().isEmpty()) {
        if (const std::optional<QList<RequestReason>> reasons = RequestReasons::decoded(answer.errorMessage()))
            return RequestReasons::text(*reasons);
        return RequestReasons::escapedLines(answer.errorMessage());
    }
    // The bus's and the library's own errors come in English.
    static const QStringList noAnswer = {QDBusError::errorString(QDBusError::NoReply),
                                         QDBusError::errorString(QDBusError::Timeout),
                                         QDBusError::errorString(QDBusError::TimedOut)};
    if (noAnswer.contains(name))
        return NebrikShared::L(QStringLiteral("stikto.launch.noAnswer"));
    return NebrikShared::L(QStringLiteral("stikto.launch.unreachable"), name);
}

}  // namespace StiktoApp::SingleInstance
