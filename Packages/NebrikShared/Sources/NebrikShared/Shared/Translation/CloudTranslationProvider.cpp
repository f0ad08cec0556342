#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "NebrikShared/Shared/Translation/CloudTranslationFailure.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QHash>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>

namespace NebrikShared {

namespace {

using NebrikCore::TranslationError;
using NebrikCore::TranslationFailure;
using NebrikCore::TranslationProviderConfiguration;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using namespace CloudTranslationFailure;
using Kind = TranslationProviderConfiguration::Kind;

double milliseconds(double since)
{
    return (TranslationDiagnostics::currentRunSeconds() - since) * 1000;
}

}  // namespace

CloudTranslationProvider::CloudTranslationProvider(Backend backend, QString apiKey, QString providerName,
                                                   Services services)
    : m_backend(std::move(backend))
    , m_apiKey(std::move(apiKey))
    , m_providerName(std::move(providerName))
    , m_services(std::move(services))
{}

CloudTranslationProvider::CloudTranslationProvider(const TranslationProviderConfiguration& configuration,
                                                   QString apiKey, Services services)
    : CloudTranslationProvider(backend(configuration), std::move(apiKey),
                               configuration.displayName([](const QString& key) { return L(key); }),
                               std::move(services))
{}

CloudTranslationProvider::Backend
CloudTranslationProvider::backend(const TranslationProviderConfiguration& configuration)
{
    switch (configuration.kind) {
    case Kind::anthropic: return Anthropic{configuration.endpoint, configuration.model};
    case Kind::deepL: return DeepL{configuration.deepLUsesFreeAPI};
    case Kind::appleOnDevice:
    case Kind::openAICompatible: break;
    }
    return OpenAICompatible{configuration.endpoint, configuration.model};
}

CloudTranslationProvider::BatchLimits CloudTranslationProvider::limits(const Backend& backend)
{
    if (std::holds_alternative<DeepL>(backend))
        return {50, 20000, 2};
    return {4, 900, 4};
}

QString CloudTranslationProvider::id(const Backend& backend)
{
    if (std::holds_alternative<OpenAICompatible>(backend))
        return QStringLiteral("openai-compatible");
    if (std::holds_alternative<Anthropic>(backend))
        return QStringLiteral("anthropic");
    return QStringLiteral("deepl");
}

QString CloudTranslationProvider::displayName(const Backend& backend, const QString& providerName)
{
    if (!providerName.isEmpty())
        return providerName;
    if (const auto* chat = std::get_if<OpenAICompatible>(&backend)) {
        if (chat->endpoint.contains(QLatin1String("deepseek")))
            return QStringLiteral("DeepSeek");
        if (chat->endpoint.contains(openAIDomain))
            return QStringLiteral("OpenAI");
        return chat->model.isEmpty() ? L(QStringLiteral("translate.kind.openai")) : chat->model;
    }
    if (const auto* anthropic = std::get_if<Anthropic>(&backend))
        return anthropic->model.isEmpty() ? QStringLiteral("Claude") : anthropic->model;
    return QStringLiteral("DeepL");
}

QList<QList<TranslationRequest>> CloudTranslationProvider::split(const QList<TranslationRequest>& requests,
                                                                 const BatchLimits& limits)
{
    QList<QList<TranslationRequest>> batches;
    QList<TranslationRequest> current;
    qsizetype total = 0;
    for (const TranslationRequest& request : requests) {
        const qsizetype count = Platform::UnicodeText::graphemeCount(request.text);
        if (!current.isEmpty() && (current.size() >= limits.maxItems || total + count > limits.maxCharacters)) {
            batches.append(current);
            current.clear();
            total = 0;
        }
        current.append(request);
        total += count;
    }
    if (!current.isEmpty())
        batches.append(current);
    return batches;
}

QList<TranslationResult> CloudTranslationProvider::translate(const QList<TranslationRequest>& requests,
                                                             const std::optional<QString>& source,
                                                             const QString& target, std::stop_token cancel)
{
    if (m_apiKey.isEmpty())
        fail(TranslationError::MissingCredentials{});
    return translateBatches(requests, source, target, std::move(cancel));
}

QList<TranslationResult> CloudTranslationProvider::translateBatches(const QList<TranslationRequest>& requests,
                                                                    const std::optional<QString>& source,
                                                                    const QString& target, std::stop_token cancel)
{
    QList<TranslationRequest> kept;
    for (const TranslationRequest& request : requests) {
        if (!Platform::UnicodeText::isBlank(request.text))
            kept.append(request);
    }
    if (kept.isEmpty())
        fail(TranslationError::NothingToTranslate{});

    const BatchLimits batchLimits = limits(m_backend);
    const QList<QList<TranslationRequest>> batches = split(kept, batchLimits);
    const qsizetype count = batches.size();
    TranslationDiagnostics::stage(
        QStringLiteral("cloud.plan"),
        QStringLiteral("%1 batch(es), up to %2 in flight").arg(count).arg(batchLimits.maxInFlight));

    // At most maxInFlight batches run, each on a thread of its own; a new one
    // starts when one ends. The first failure stops the others, which are
    // waited for before the call ends.
    struct Group {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<qsizetype> finished;
        QHash<qsizetype, QList<TranslationResult>> answers;
        std::exception_ptr failure;
        int running = 0;
    } group;
    std::stop_source groupStop;
    const std::stop_callback linked(cancel, [&groupStop] { groupStop.request_stop(); });
    std::vector<std::unique_ptr<QThread>> threads;
    const auto start = [&](qsizetype index) {
        auto job = TranslationDiagnostics::carryingCurrentRun([&, index] {
            const QString name = QStringLiteral("cloud.batch.%1/%2").arg(index + 1).arg(count);
            const QList<TranslationRequest>& batch = batches[index];
            qsizetype characters = 0;
            for (const TranslationRequest& request : batch)
                characters += Platform::UnicodeText::graphemeCount(request.text);
            const double started = TranslationDiagnostics::currentRunSeconds();
            TranslationDiagnostics::stage(
                name, QStringLiteral("%1 segment(s), %2 char(s) \u2014 sending").arg(batch.size()).arg(characters));
            QList<TranslationResult> answer;
            std::exception_ptr failure;
            try {
                answer = translateBatch(batch, source, target, groupStop.get_token());
                TranslationDiagnostics::stage(name, QString::asprintf("answered in %.0fms", milliseconds(started)));
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(group.mutex);
            if (failure && !group.failure) {
                group.failure = failure;
                groupStop.request_stop();
            }
            group.answers.insert(index, std::move(answer));
            group.finished.push_back(index);
            --group.running;
            group.changed.notify_all();
        });
        {
            const std::lock_guard lock(group.mutex);
            ++group.running;
        }
        threads.emplace_back(QThread::create(std::move(job)));
        threads.back()->start();
    };

    QHash<QString, TranslationResult> byID;
    qsizetype next = 0;
    while (next < std::min<qsizetype>(batchLimits.maxInFlight, count))
        start(next++);
    std::unique_lock lock(group.mutex);
    while (true) {
        group.changed.wait(lock, [&] { return !group.finished.empty(); });
        while (!group.finished.empty()) {
            const qsizetype index = group.finished.front();
            group.finished.pop_front();
            for (const TranslationResult& result : group.answers.take(index))
                byID.insert(result.id, result);
            if (!group.failure && next < count) {
                lock.unlock();
                start(next++);
                lock.lock();
            }
        }
        if (group.running == 0 && (group.failure || next >= count))
            break;
    }
    const std::exception_ptr failure = group.failure;
    lock.unlock();
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->wait();
    if (failure)
        std::rethrow_exception(failure);

    QList<TranslationResult> results;
    results.reserve(requests.size());
    for (const TranslationRequest& request : requests) {
        const auto found = byID.constFind(request.id);
        results.append(
            found != byID.cend() ? *found : TranslationResult{request.id, request.text, request.text, source, target});
    }
    return results;
}

QList<TranslationResult> CloudTranslationProvider::translateBatch(const QList<TranslationRequest>& batch,
                                                                  const std::optional<QString>& source,
                                                                  const QString& target, std::stop_token stop) const
{
    if (std::holds_alternative<DeepL>(m_backend))
        return translateViaDeepL(batch, source, target, std::move(stop));
    return translateViaChat(batch, source, target, std::move(stop));
}

Platform::HttpRequest CloudTranslationProvider::request(const QUrl& url, const QByteArray& body) const
{
    Platform::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = body;
    request.transferTimeout = m_services.transferTimeout;
    request.totalTimeout = m_services.totalTimeout;
    request.headers.emplace_back("Content-Type", "application/json");
    if (std::holds_alternative<OpenAICompatible>(m_backend)) {
        request.headers.emplace_back("Authorization", "Bearer " + m_apiKey.toUtf8());
    } else if (std::holds_alternative<Anthropic>(m_backend)) {
        request.headers.emplace_back("x-api-key", m_apiKey.toUtf8());
        request.headers.emplace_back("anthropic-version", anthropicVersion.toUtf8());
    } else {
        request.headers.emplace_back("Authorization", "DeepL-Auth-Key " + m_apiKey.toUtf8());
    }
    return request;
}

Platform::HttpTransport& CloudTranslationProvider::transport() const
{
    Platform::HttpTransport* transport = m_services.transport ? m_services.transport() : nullptr;
    if (!transport)
        fail(TranslationError::Network{QStringLiteral("the network module is missing")});
    return *transport;
}

Platform::HttpReply CloudTranslationProvider::send(const Platform::HttpRequest& request, std::stop_token stop) const
{
    Platform::HttpTransport& http = transport();
    try {
        return http.send(request, std::move(stop));
    } catch (const Platform::HttpFailure& failure) {
        throw TranslationFailure(transportError(failure));
    }
}

Platform::HttpReply CloudTranslationProvider::post(const QUrl& url, const QByteArray& body, std::stop_token stop) const
{
    const double started = TranslationDiagnostics::currentRunSeconds();
    Platform::HttpReply reply = send(request(url, body), std::move(stop));
    TranslationDiagnostics::stage(
        QStringLiteral("cloud.http"),
        QString::asprintf("%s %d\u2192%d bytes in %.0fms status=%d",
                          (url.host().isEmpty() ? QStringLiteral("?") : url.host()).toUtf8().constData(),
                          int(body.size()), int(reply.body.size()), milliseconds(started), reply.status));
    checkStatus(reply.status, reply.body);
    return reply;
}

std::unique_ptr<Platform::HttpStream> CloudTranslationProvider::open(const Platform::HttpRequest& request,
                                                                     std::stop_token stop) const
{
    Platform::HttpTransport& http = transport();
    try {
        return http.open(request, std::move(stop));
    } catch (const Platform::HttpFailure& failure) {
        throw TranslationFailure(transportError(failure));
    }
}

double CloudTranslationProvider::seconds() const
{
    if (m_services.clock)
        return m_services.clock->uptime();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TranslationError CloudTranslationProvider::transportError(const Platform::HttpFailure& failure)
{
    if (failure.kind() == Platform::HttpFailure::Kind::cancelled)
        return {TranslationError::Cancelled{}};
    return {TranslationError::Network{failure.description()}};
}

void CloudTranslationProvider::checkStatus(int status, const QByteArray& body)
{
    if (status >= 200 && status <= 299)
        return;
    if (status == 401 || status == 403)
        fail(TranslationError::Provider{L(QStringLiteral("translate.error.unauthorized"))});
    if (status == 429 || status == 456)
        fail(TranslationError::Provider{L(QStringLiteral("translate.error.quota"))});
    QString message = QString::fromUtf8(body.left(excerptBytes));
    try {
        const QJsonValue parsed = Platform::Json::parse(body);
        if (parsed.isObject()) {
            const QJsonObject object = parsed.toObject();
            const QJsonValue error = object.value(QLatin1String("error"));
            if (error.isObject() && error.toObject().value(QLatin1String("message")).isString())
                message = error.toObject().value(QLatin1String("message")).toString();
            else if (object.value(QLatin1String("message")).isString())
                message = object.value(QLatin1String("message")).toString();
        }
    } catch (const Platform::Json::DecodingError&) {
        // Not JSON: the excerpt says what the service said.
    }
    fail(TranslationError::Provider{QStringLiteral("HTTP %1: %2").arg(status).arg(message)});
}

void CloudTranslationProvider::checkStreamStatus(Platform::HttpStream& stream)
{
    const int status = stream.status();
    if (status >= 200 && status <= 299)
        return;
    QByteArray body;
    try {
        body = stream.read(streamErrorBytes);
    } catch (const Platform::HttpFailure& failure) {
        throw TranslationFailure(transportError(failure));
    }
    checkStatus(status, body);
}

}  // namespace NebrikShared
