#pragma once
// A request handler for tests that writes down what reached it, in order.
#include "StiktoApp/AppLifecycle/ApplicationRequestHandler.h"

#include <QStringList>
#include <functional>

namespace StiktoApp {

class RecordingRequestHandler : public ApplicationRequestHandler {
public:
    void activate() override { record(QStringLiteral("activate")); }
    void open(const QList<QUrl>& urls) override
    {
        QStringList texts;
        for (const QUrl& url : urls)
            texts << url.toString();
        record(QStringLiteral("open ") + texts.join(u' '));
    }
    void perform(ApplicationCommand action) override { record(QStringLiteral("perform ") + toRaw(action)); }
    std::optional<QString> pin(const PinServiceRequest& request) override
    {
        if (const auto* text = std::get_if<QString>(&request.content))
            record(QStringLiteral("pin text ") + *text);
        else
            record(QStringLiteral("pin files ") + QString::number(std::get<QList<QUrl>>(request.content).size()));
        return pinAnswer;
    }

    QStringList received;
    std::optional<QString> pinAnswer;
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
