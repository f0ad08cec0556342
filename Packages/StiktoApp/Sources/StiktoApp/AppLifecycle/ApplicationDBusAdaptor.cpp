#include "StiktoApp/AppLifecycle/ApplicationDBusAdaptor.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/RequestReasons.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusVariant>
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

// When every URL names a file that cannot be pinned (see
// RequestReasons::fileRefusal), such a request could pin nothing: why, one
// reason per file; none otherwise.
QList<RequestReason> unpinnableFiles(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return {};
        paths.append(url.toLocalFile());
    }
    QList<RequestReason> refusals;
    for (const std::optional<RequestReason>& why : RequestReasons::fileRefusals(paths)) {
        if (!why)
            return {};
        refusals.append(*why);
    }
    return refusals;
}

// The words of an answer: the reasons as keys to a caller that asked for
// them, else in this copy's language.
QString words(const QString& text, const QList<RequestReason>& reasons, bool asKeys)
{
    return asKeys && !reasons.isEmpty() ? RequestReasons::encoded(reasons) : text;
}

// What a call still waiting is told when the program ends first.
QString quitBeforeHandled()
{
    return NebrikShared::L(QStringLiteral("stikto.service.quitBeforeHandled"));
}

// The answer to a call once handled: its failure as the error of its kind.
QDBusMessage answer(const QDBusMessage& call, const std::optional<RequestFailure>& failure, bool asKeys = false)
{
    if (!failure)
        return call.createReply();
    const QString text = words(failure->text, failure->reasons, asKeys);
    switch (failure->kind) {
    case RequestFailure::Kind::nothingToPin:
        return call.createErrorReply(ApplicationDBusAdaptor::nothingToPinError, text);
    case RequestFailure::Kind::notKept: return call.createErrorReply(ApplicationDBusAdaptor::notKeptError, text);
    case RequestFailure::Kind::notHandled: break;
    }
    return call.createErrorReply(QDBusError::Failed, text);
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
    // The Open being checked and the calls waiting behind it are told that
    // they were not carried out, rather than left without an answer.
    if (m_checkingMessage)
        m_connection.send(m_checkingMessage->createErrorReply(QDBusError::Failed, quitBeforeHandled()));
    for (const Waiting& waiting : m_waiting)
        if (waiting.unanswered)
            m_connection.send(waiting.unanswered->createErrorReply(QDBusError::Failed, quitBeforeHandled()));
}

void ApplicationDBusAdaptor::inTurn(std::function<void()> step, std::optional<QDBusMessage> unanswered)
{
    if (m_checking)
        m_waiting.push_back({std::move(step), std::move(unanswered)});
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
    m_waiting.push_back({[this, request = std::move(request), message]() mutable {
                             m_service.submit(std::move(request));
                             m_connection.send(message.createReply());
                         },
                         message});
}

void ApplicationDBusAdaptor::Activate(const QVariantMap&, const QDBusMessage& message)
{
    submitInTurn(ApplicationRequest::activate(), message);
}

void ApplicationDBusAdaptor::Open(const QStringList& uris, const QVariantMap& platformData, const QDBusMessage& message)
{
    const bool asKeys = platformData.value(RequestReasons::reasonsAsKeysOption).toBool();
    qsizetype characters = 0;
    for (const QString& uri : uris)
        characters += uri.size();
    if (characters <= openCheckedApartFrom && !m_checking) {
        opened(ApplicationRequests::open(uris), message, asKeys);
        return;
    }
    message.setDelayedReply(true);
    if (characters <= openCheckedApartFrom) {
        ParsedRequest parsed = ApplicationRequests::open(uris);
        if (!parsed.request)
            return refuse(message, words(parsed.error, parsed.reasons, asKeys));
        inTurn([this, parsed = std::move(parsed), message,
                asKeys]() mutable { opened(std::move(parsed), message, asKeys); },
               message);
        return;
    }
    inTurn(
        [this, uris, message, asKeys] {
            m_checking = true;
            m_checkingMessage = message;
            QPointer<ApplicationDBusAdaptor> self(this);
            m_checker.start([self, uris, message, asKeys] {
                ParsedRequest parsed = ApplicationRequests::open(uris);
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, parsed = std::move(parsed), message, asKeys]() mutable {
                        if (!self)
                            return;
                        self->m_checking = false;
                        self->m_checkingMessage.reset();
                        self->opened(std::move(parsed), message, asKeys);
                        while (!self->m_checking && !self->m_waiting.empty()) {
                            std::function<void()> step = std::move(self->m_waiting.front().step);
                            self->m_waiting.pop_front();
                            step();
                        }
                    },
                    Qt::QueuedConnection);
            });
        },
        message);
}

void ApplicationDBusAdaptor::opened(ParsedRequest parsed, const QDBusMessage& message, bool asKeys)
{
    if (!parsed.request)
        return refuse(message, words(parsed.error, parsed.reasons, asKeys));
    message.setDelayedReply(true);
    // One that could pin nothing is told so now, and why, as the pin action
    // tells it.
    const auto* open = std::get_if<ApplicationRequest::Open>(&parsed.request->value);
    if (open)
        if (const QList<RequestReason> why = unpinnableFiles(open->urls); !why.isEmpty()) {
            m_connection.send(
                message.createErrorReply(nothingToPinError, words(RequestReasons::text(why), why, asKeys)));
            return;
        }
    // Answered once handled: what it asks to pin is kept on disk by then.
    m_service.submit(std::move(*parsed.request), [connection = m_connection, message,
                                                  asKeys](const std::optional<RequestFailure>& failure) mutable {
        connection.send(answer(message, failure, asKeys));
    });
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
    const auto* perform = std::get_if<ApplicationRequest::Perform>(&parsed.request->value);
    const bool pinsClipboard = perform && perform->action == ApplicationCommand::pinClipboard;
    if (!std::holds_alternative<ApplicationRequest::Pin>(parsed.request->value) && !pinsClipboard)
        return submitInTurn(std::move(*parsed.request), message);
    // The caller learns whether anything was pinned, or for the clipboard
    // that what it held is kept.
    message.setDelayedReply(true);
    inTurn(
        [this, request = std::move(*parsed.request), message]() mutable {
            m_service.submit(std::move(request), [connection = m_connection,
                                                  message](const std::optional<RequestFailure>& failure) mutable {
                connection.send(answer(message, failure));
            });
        },
        message);
}

}  // namespace StiktoApp
