#pragma once
// What other programs ask of the running application: to come forward, to open
// URLs and files, to run one of its actions, or to pin a text or files (the
// "pin" service). Requests arrive as D-Bus calls and as the program's own
// arguments; every one is outside input and is checked here before it goes
// anywhere: URLs must be of the application's two schemes or local file URLs
// with an absolute path, and every parameter must have the expected type.
#include "StiktoApp/AppLifecycle/ApplicationCommand.h"
#include "StiktoApp/AppLifecycle/RequestReasons.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <optional>
#include <variant>

namespace StiktoApp {

// The content handed to the "pin" service: a text, or local files.
struct PinServiceRequest {
    std::variant<QString, QList<QUrl>> content;
    friend bool operator==(const PinServiceRequest&, const PinServiceRequest&) = default;
};

struct ApplicationRequest {
    struct Activate {
        friend bool operator==(const Activate&, const Activate&) = default;
    };
    // stikto:/stikto-local: URLs and file URLs, in the order given.
    struct Open {
        QList<QUrl> urls;
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Perform {
        ApplicationCommand action;
        friend bool operator==(const Perform&, const Perform&) = default;
    };
    struct Pin {
        PinServiceRequest request;
        friend bool operator==(const Pin&, const Pin&) = default;
    };

    std::variant<Activate, Open, Perform, Pin> value;

    static ApplicationRequest activate() { return {Activate{}}; }
    static ApplicationRequest open(QList<QUrl> urls) { return {Open{std::move(urls)}}; }
    static ApplicationRequest perform(ApplicationCommand action) { return {Perform{action}}; }
    static ApplicationRequest pin(PinServiceRequest request) { return {Pin{std::move(request)}}; }

    friend bool operator==(const ApplicationRequest&, const ApplicationRequest&) = default;

    // One line for the launch log: the request and the kinds of what it carries
    // ("open: command pin, file"), never a text, path or URL itself; a command
    // as StiktoURLCommand::describe names it.
    QString description() const;
};

// A checked request, or why the input was refused.
struct ParsedRequest {
    std::optional<ApplicationRequest> request;
    QString error;
    // The same as keys of the tables (see RequestReasons).
    QList<RequestReason> reasons;
};

namespace ApplicationRequests {

// The name of the D-Bus "pin" action.
inline const QString pinActionName = QStringLiteral("pin");

// Open's URIs: at least one; each a stikto:/stikto-local: URL (kept as given) or
// a local file URL with an absolute path; no other scheme, no remote host, no
// query or fragment on a file URL, no NUL in its path.
ParsedRequest open(const QStringList& uris);

// ActivateAction's name and parameters: an application action with no
// parameter, or "pin" with exactly one: a string (the text) or a list of file
// URIs checked as for open().
ParsedRequest action(const QString& name, const QVariantList& parameters);

// The local file a file URL names, checked as above; none otherwise.
std::optional<QUrl> localFileURL(const QString& uri);

}  // namespace ApplicationRequests

}  // namespace StiktoApp
