#pragma once
// What the application does with the requests of other programs. The service
// delivers them on the main thread, one at a time, in the order they came.
#include "StiktoApp/AppLifecycle/ApplicationRequest.h"
#include "StiktoApp/AppLifecycle/RequestReasons.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace StiktoApp {

// Why a request was not carried out, in words for the person, and of which
// kind, so that the caller is answered with the matching error.
struct RequestFailure {
    enum class Kind {
        // Nothing it names can be pinned.
        nothingToPin,
        // What it asks to pin could not be kept on disk: none of it is pinned.
        notKept,
        // The application ended before it handled the request.
        notHandled,
    };
    Kind kind = Kind::nothingToPin;
    QString text;
    // The same as keys of the tables, where the text came from them; a caller
    // in another language words them itself (RequestReasons).
    QList<RequestReason> reasons;
    friend bool operator==(const RequestFailure&, const RequestFailure&) = default;

    static RequestFailure because(Kind kind, QList<RequestReason> reasons)
    {
        const QString text = RequestReasons::text(reasons);
        return {kind, text, std::move(reasons)};
    }
};

class ApplicationService;

class ApplicationRequestHandler {
public:
    using Answer = std::function<void(const std::optional<RequestFailure>& failure)>;

    virtual ~ApplicationRequestHandler() = default;

    // Another start of the program, or a launcher, asks the application to come forward.
    virtual void activate() = 0;
    // URLs opened with the application: command URLs of its schemes and local
    // file URLs, in the order given (whether they parse is the handler's
    // business). Answers a failure (notKept) when what it asks to pin could
    // not be kept: then nothing of the call is carried out. Nothing otherwise.
    virtual std::optional<RequestFailure> open(const QList<QUrl>& urls) = 0;
    virtual void perform(ApplicationCommand action) = 0;
    // The "pin" service. Answers why nothing was pinned (nothing could be, or
    // it could not be kept), or nothing when something was.
    virtual std::optional<RequestFailure> pin(const PinServiceRequest& request) = 0;

protected:
    // During a call from the service: takes the answer of the request being
    // handled, for a handler that can tell it only later (what it asks to pin
    // is still being read). The handler calls it once then, and what the call
    // returns is not the answer. Empty when the caller waits for no answer.
    Answer answerLater()
    {
        m_answerTaken = true;
        return std::exchange(m_answer, {});
    }
    // Whether someone waits for the answer of the request being handled (not
    // so for the program's own start arguments).
    bool callerWaits() const { return bool(m_answer); }

private:
    friend class ApplicationService;
    Answer m_answer;
    bool m_answerTaken = false;
};

}  // namespace StiktoApp
