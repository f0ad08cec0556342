#pragma once
// A request handler for tests that writes down what reached it, in order.
#include "StiktoApp/AppLifecycle/ApplicationRequestHandler.h"

#include <QStringList>
#include <functional>

namespace StiktoApp {

class RecordingRequestHandler : public ApplicationRequestHandler {
public:
    void activate() override { record(QStringLiteral("activate")); }
    std::optional<RequestFailure> open(const QList<QUrl>& urls) override
    {
        QStringList texts;
        for (const QUrl& url : urls)
            texts << url.toString();
        record(QStringLiteral("open ") + texts.join(u' '));
        return openAnswer;
    }
    void perform(ApplicationCommand action) override { record(QStringLiteral("perform ") + toRaw(action)); }
    std::optional<RequestFailure> pin(const PinServiceRequest& request) override
    {
        if (const auto* text = std::get_if<QString>(&request.content))
            record(QStringLiteral("pin text ") + *text);
        else
            record(QStringLiteral("pin files ") + QString::number(std::get<QList<QUrl>>(request.content).size()));
        return pinAnswer;
    }

    QStringList received;
    std::optional<RequestFailure> openAnswer;
    std::optional<RequestFailure> pinAnswer;
    // Runs inside each call, after it was written down.
    std::function<void()> during;

private:
    void record(const QString& line)
    {
        received << line;
        if (during)
            during();
    }
};

}  // namespace StiktoApp
