#include "StiktoApp/AppLifecycle/ApplicationDBusAdaptor.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/Files/RegularFile.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusVariant>
#include <QFileInfo>

namespace StiktoApp {

namespace {

// A variant's value as the request checks expect it: an array of strings as a
// string list, a nested variant unwrapped; anything else as it came.
QVariant plain(const QVariant& value)
{
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("as")) {
            QStringList strings;
            argument >> strings;
            return strings;
        }
    }
    return value;
}

// Whether every URL names a file that is not there or is never opened (a
// FIFO, a device, a socket, a kernel pseudo file): such a request could pin
// nothing. Only metadata is read, so a FIFO never holds the bus.
bool onlyUnpinnableFiles(const QList<QUrl>& urls)
{
    QStringList refusals;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return false;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        const QString reason = info.exists() ? Platform::RegularFile::refusalReason(path) : QStringLiteral("not there");
        if (reason.isEmpty())
            return false;
        refusals.append(NebrikShared::LaunchDiagnostics::escapeControlCharacters(path) + QStringLiteral(" is ") +
                        reason);
    }
    for (const QString& refusal : std::as_const(refusals))
        qCInfo(lcApp).noquote() << "not pinned:" << refusal;
    return !urls.isEmpty();
}

}  // namespace

ApplicationDBusAdaptor::ApplicationDBusAdaptor(ApplicationService& service, const QDBusConnection& connection)
    : QDBusAbstractAdaptor(&service), m_service(service), m_connection(connection)
{}

void ApplicationDBusAdaptor::refuse(const QDBusMessage& message, const QString& error)
{
    message.setDelayedReply(true);
    m_connection.send(message.createErrorReply(QDBusError::InvalidArgs, error));
}

void ApplicationDBusAdaptor::Activate(const QVariantMap&, const QDBusMessage&)
{
    m_service.submit(ApplicationRequest::activate());
}

void ApplicationDBusAdaptor::Open(const QStringList& uris, const QVariantMap&, const QDBusMessage& message)
{
    ParsedRequest parsed = ApplicationRequests::open(uris);
    if (!parsed.request)
        return refuse(message, parsed.error);
    // Answered once queued; one that could pin nothing is told so now, as the
    // pin action tells it.
    const auto* open = std::get_if<ApplicationRequest::Open>(&parsed.request->value);
    if (open && onlyUnpinnableFiles(open->urls)) {
        message.setDelayedReply(true);
        m_connection.send(message.createErrorReply(nothingToPinError, NebrikShared::L("stikto.service.nothing")));
        return;
    }
    m_service.submit(std::move(*parsed.request));
}

void ApplicationDBusAdaptor::ActivateAction(const QString& actionName, const QVariantList& parameter,
                                            const QVariantMap&, const QDBusMessage& message)
{
    QVariantList values;
    for (const QVariant& value : parameter)
        values << plain(value);
    ParsedRequest parsed = ApplicationRequests::action(actionName, values);
    if (!parsed.request)
        return refuse(message, parsed.error);
    if (!std::holds_alternative<ApplicationRequest::Pin>(parsed.request->value)) {
        m_service.submit(std::move(*parsed.request));
        return;
    }
    // The caller learns whether anything was pinned.
    message.setDelayedReply(true);
    m_service.submit(std::move(*parsed.request), [connection = m_connection,
                                                  message](const std::optional<QString>& failure) mutable {
        connection.send(failure ? message.createErrorReply(nothingToPinError, *failure) : message.createReply());
    });
}

}  // namespace StiktoApp
