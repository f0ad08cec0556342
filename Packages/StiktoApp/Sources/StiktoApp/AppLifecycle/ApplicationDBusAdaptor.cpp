#include "StiktoApp/AppLifecycle/ApplicationDBusAdaptor.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/Files/RegularFile.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusVariant>
#include <QFileInfo>
#include <QPointer>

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
{
    m_checker.setMaxThreadCount(1);
}

ApplicationDBusAdaptor::~ApplicationDBusAdaptor()
{
    m_checker.waitForDone();
}

void ApplicationDBusAdaptor::inTurn(std::function<void()> step)
{
    if (m_checking)
        m_waiting.push_back(std::move(step));
    else
        step();
}

void ApplicationDBusAdaptor::refuse(const QDBusMessage& message, const QString& error)
{
    message.setDelayedReply(true);
    m_connection.send(message.createErrorReply(QDBusError::InvalidArgs, error));
}

void ApplicationDBusAdaptor::submitInTurn(ApplicationRequest request, const QDBusMessage& message)
{
    if (!m_checking) {
        m_service.submit(std::move(request));
        return;
    }
    // Answered once queued, as it would have been at once.
    message.setDelayedReply(true);
    m_waiting.push_back([this, request = std::move(request), message]() mutable {
        m_service.submit(std::move(request));
        m_connection.send(message.createReply());
    });
}

void ApplicationDBusAdaptor::Activate(const QVariantMap&, const QDBusMessage& message)
{
    submitInTurn(ApplicationRequest::activate(), message);
}

void ApplicationDBusAdaptor::Open(const QStringList& uris, const QVariantMap&, const QDBusMessage& message)
{
    qsizetype characters = 0;
    for (const QString& uri : uris)
        characters += uri.size();
    if (characters <= openCheckedApartFrom && !m_checking) {
        opened(ApplicationRequests::open(uris), message, false);
        return;
    }
    message.setDelayedReply(true);
    if (characters <= openCheckedApartFrom) {
        ParsedRequest parsed = ApplicationRequests::open(uris);
        if (!parsed.request)
            return refuse(message, parsed.error);
        inTurn([this, parsed = std::move(parsed), message]() mutable { opened(std::move(parsed), message, true); });
        return;
    }
    inTurn([this, uris, message] {
        m_checking = true;
        QPointer<ApplicationDBusAdaptor> self(this);
        m_checker.start([self, uris, message] {
            ParsedRequest parsed = ApplicationRequests::open(uris);
            QMetaObject::invokeMethod(
                self.data(),
                [self, parsed = std::move(parsed), message]() mutable {
                    if (!self)
                        return;
                    self->m_checking = false;
                    self->opened(std::move(parsed), message, true);
                    while (!self->m_checking && !self->m_waiting.empty()) {
                        std::function<void()> step = std::move(self->m_waiting.front());
                        self->m_waiting.pop_front();
                        step();
                    }
                },
                Qt::QueuedConnection);
        });
    });
}

void ApplicationDBusAdaptor::opened(ParsedRequest parsed, const QDBusMessage& message, bool answer)
{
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
    if (answer)
        m_connection.send(message.createReply());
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
    if (!std::holds_alternative<ApplicationRequest::Pin>(parsed.request->value))
        return submitInTurn(std::move(*parsed.request), message);
    // The caller learns whether anything was pinned.
    message.setDelayedReply(true);
    inTurn([this, request = std::move(*parsed.request), message]() mutable {
        m_service.submit(std::move(request), [connection = m_connection,
                                              message](const std::optional<QString>& failure) mutable {
            connection.send(failure ? message.createErrorReply(nothingToPinError, *failure) : message.createReply());
        });
    });
}

}  // namespace StiktoApp
