#pragma once
// What the application does with the requests of other programs. The service
// delivers them on the main thread, one at a time, in the order they came.
#include "StiktoApp/AppLifecycle/ApplicationRequest.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace StiktoApp {

class ApplicationRequestHandler {
public:
    virtual ~ApplicationRequestHandler() = default;

    // Another start of the program, or a launcher, asks the application to come forward.
    virtual void activate() = 0;
    // URLs opened with the application: command URLs of its schemes and local
    // file URLs, in the order given (whether they parse is the handler's business).
    virtual void open(const QList<QUrl>& urls) = 0;
    virtual void perform(ApplicationCommand action) = 0;
    // The "pin" service. Answers the text that tells the caller nothing could be
    // pinned, or nothing when something was.
    virtual std::optional<QString> pin(const PinServiceRequest& request) = 0;
};

}  // namespace StiktoApp
