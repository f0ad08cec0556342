// The cloud engines through the real network module against a stand-in
// service on the loopback address: happy paths, error statuses, a stall, a
// stream that is cut, an error body read in part, a cancel, a redirect not
// followed, replies too large, and keys kept out of the translation log.
#include "FakeCloudService.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "NebrikShared/Shared/Translation/TranslationConnectionTest.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace NebrikShared;
using NebrikCore::TranslationError;
using NebrikCore::TranslationFailure;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using Cloud = CloudTranslationProvider;
using Reply = FakeCloudService::Reply;

const QString kKey = QStringLiteral("sk-loopback-4f9a2c");
constexpr int kWaitMs = 30000;

Platform::Scheduler& realClock()
{
    static Platform::SystemScheduler clock;
    return clock;
}

QStringList echoed(const QStringList& texts)
{
    QStringList result;
    for (const QString& text : texts)
        result.append(QStringLiteral("T:") + text);
    return result;
}

// The strings of a chat request's user message.
QStringList chatTexts(const QByteArray& body)
{
    const QJsonArray messages = QJsonDocument::fromJson(body).object().value("messages").toArray();
    QStringList texts;
    for (const QJsonValue& value :
         QJsonDocument::fromJson(messages.last().toObject().value("content").toString().toUtf8()).array())
        texts.append(value.toString());
    return texts;
}

class CloudServiceSuite : public ::testing::Test {
protected:
    void SetUp() override
    {
        TranslationDiagnostics::Testing::reset();
        Platform::UserDefaults::setStandardForTesting(&m_defaults);
        LocalizationManager::shared().apply(AppLanguage::en);
        TranslationDiagnostics::registerSecret(kKey);
    }
    void TearDown() override
    {
        TranslationDiagnostics::Testing::reset();
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }

    Cloud::Services services(double transferTimeout = 60)
    {
        Cloud::Services services;
        services.clock = &realClock();
        services.deepLBaseURL = QUrl(m_service.url());
        services.transferTimeout = transferTimeout;
        return services;
    }
    Cloud chat(double transferTimeout = 60)
    {
        return Cloud(Cloud::OpenAICompatible{m_service.url("/v1"), "gpt-test"}, kKey, {}, services(transferTimeout));
    }
    Cloud anthropic() { return Cloud(Cloud::Anthropic{m_service.url("/v1"), "claude-test"}, kKey, {}, services()); }
    Cloud deepL() { return Cloud(Cloud::DeepL{true}, kKey, {}, services()); }

    // The engine's call on a worker while the service answers on this thread.
    std::optional<TranslationError> call(const std::function<QList<TranslationResult>(std::stop_token)>& work,
                                         QList<TranslationResult>* results = nullptr,
                                         std::stop_source stop = std::stop_source())
    {
        std::optional<TranslationError> error;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            try {
                const QList<TranslationResult> answer = work(stop.get_token());
                if (results)
                    *results = answer;
            } catch (const TranslationFailure& failure) {
                error = failure.error();
            }
            done = true;
        });
        const bool finished = TestSupport::waitUntil([&] { return done.load(); }, kWaitMs);
        if (!finished)
            stop.request_stop();
        worker.join();
        EXPECT_TRUE(finished);
        return error;
    }
    std::optional<TranslationError> translate(Cloud engine, const QList<TranslationRequest>& requests,
                                              QList<TranslationResult>* results = nullptr,
                                              const Cloud::PartialText& partial = nullptr)
    {
        return call(
            [&](std::stop_token stop) {
                return partial ? engine.translate(requests, std::nullopt, "de", stop, partial)
                               : engine.translate(requests, std::nullopt, "de", stop);
            },
            results);
    }

    TestSupport::ScopedHome m_home;
    Platform::UserDefaults m_defaults;
    FakeCloudService m_service;
};

TEST_F(CloudServiceSuite, TheThreeServicesAnswerThroughTheNetworkModule)
{
    m_service.setScript([](const FakeCloudService::Request& request) {
        if (request.path == "/v2/translate") {
            QJsonArray translations;
            for (const QJsonValue& text : QJsonDocument::fromJson(request.body).object().value("text").toArray())
                translations.append(
                    QJsonObject{{"text", QString("T:" + text.toString())}, {"detected_source_language", "ES"}});
            return Reply{200, {}, QJsonDocument(QJsonObject{{"translations", translations}}).toJson()};
        }
        if (request.path == "/v1/messages") {
            const QByteArray answer = QJsonDocument(QJsonArray::fromStringList(echoed(chatTexts(request.body))))
                                          .toJson(QJsonDocument::Compact);
            return Reply{200,
                         {},
                         QJsonDocument(
                             QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"},
                                                                            {"text", QString::fromUtf8(answer)}}}}})
                             .toJson()};
        }
        return FakeCloudService::chatReply(echoed(chatTexts(request.body)));
    });
    const QList<TranslationRequest> requests = {{"a", "Hola"}, {"b", "Buenos días"}, {"c", " "}};
    for (Cloud engine : {chat(), anthropic(), deepL()}) {
        QList<TranslationResult> results;
        EXPECT_EQ(translate(engine, requests, &results), std::nullopt) << engine.id().toStdString();
        ASSERT_EQ(results.size(), 3);
        EXPECT_EQ(results[0].targetText, QStringLiteral("T:Hola"));
        EXPECT_EQ(results[1].targetText, QStringLiteral("T:Buenos días"));
        EXPECT_EQ(results[2].targetText, QStringLiteral(" "));
    }
    const QList<FakeCloudService::Request> seen = m_service.requests();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].path, "/v1/chat/completions");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer " + kKey.toUtf8());
    EXPECT_EQ(seen[1].header("x-api-key"), kKey.toUtf8());
    EXPECT_EQ(seen[1].header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(seen[2].header("Authorization"), "DeepL-Auth-Key " + kKey.toUtf8());
    for (const FakeCloudService::Request& request : seen) {
        EXPECT_TRUE(request.header("Cookie").isEmpty());
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
}

TEST_F(CloudServiceSuite, StreamsArriveInEventsAndCountOnlyWhenComplete)
{
    const auto chatEvent = [](const char* text) {
        return FakeCloudService::event(
            QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"delta", QJsonObject{{"content", text}}}}}}})
                .toJson(QJsonDocument::Compact));
    };
    // A QByteArray, not the builder of one: that would point into this call's frame.
    const auto anthropicEvent = [](const char* text) -> QByteArray {
        return "event: content_block_delta\n" +
               FakeCloudService::event(
                   QJsonDocument(QJsonObject{{"type", "content_block_delta"},
                                             {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}})
                       .toJson(QJsonDocument::Compact));
    };
    struct Case {
        const char* name;
        bool anthropicBackend;
        Reply reply;
        std::optional<QString> translation;
        std::optional<TranslationError> error;
    };
    Reply chatDone{200,
                   {{"Content-Type", "text/event-stream"}},
                   {},
                   {{0, chatEvent("Hal")}, {30, chatEvent("lo")}, {30, FakeCloudService::event("[DONE]")}}};
    Reply anthropicDone{200,
                        {},
                        {},
                        {{0, anthropicEvent("Hal")},
                         {20, anthropicEvent("lo")},
                         {20, FakeCloudService::event(R"({"type":"message_stop"})")}}};
    Reply cut{200, {}, {}, {{0, chatEvent("Hal")}}, true};
    Reply endedByClose{200, {}, chatEvent("Hal") + chatEvent("f"), {}, false, false, true};
    Reply overloaded{200,
                     {},
                     {},
                     {{0, anthropicEvent("Hal")},
                      {10, FakeCloudService::event(
                               R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})")}}};
    const QList<Case> cases = {
        {"chat", false, chatDone, QStringLiteral("Hallo"), std::nullopt},
        {"anthropic", true, anthropicDone, QStringLiteral("Hallo"), std::nullopt},
        {"connection cut in the middle", false, cut, std::nullopt, std::nullopt},
        {"ended without [DONE]", false, endedByClose, std::nullopt,
         TranslationError{TranslationError::Network{"stream ended early"}}},
        {"ended after an error event", true, overloaded, std::nullopt,
         TranslationError{TranslationError::Provider{"Overloaded"}}},
    };
    for (const Case& c : cases) {
        m_service.setScript([&c](const FakeCloudService::Request&) { return c.reply; });
        QList<TranslationResult> results;
        QStringList partials;
        std::mutex partialsMutex;
        const auto error =
            translate(c.anthropicBackend ? anthropic() : chat(), {{"a", "Hola"}}, &results, [&](const QString& text) {
                const std::lock_guard lock(partialsMutex);
                partials.append(text);
            });
        if (c.translation) {
            EXPECT_EQ(error, std::nullopt) << c.name;
            ASSERT_EQ(results.size(), 1) << c.name;
            EXPECT_EQ(results[0].targetText, *c.translation) << c.name;
            EXPECT_EQ(partials.first(), QStringLiteral("Hal")) << c.name;
            EXPECT_EQ(partials.last(), *c.translation) << c.name;
        } else if (c.error) {
            EXPECT_EQ(error, c.error) << c.name;
        } else {
            // A transfer that breaks off is a network failure, whatever came before.
            ASSERT_TRUE(error) << c.name;
            EXPECT_TRUE(std::holds_alternative<TranslationError::Network>(error->value)) << c.name;
        }
    }
}

TEST_F(CloudServiceSuite, ErrorStatusesWithJsonAndHtmlBodies)
{
    struct Case {
        int status;
        QByteArray body;
        QString message;
    };
    const QByteArray html = "<html><body>Service down</body></html>";
    const QList<Case> cases = {
        {401, R"({"error":{"message":"invalid key"}})", L("translate.error.unauthorized")},
        {401, html, L("translate.error.unauthorized")},
        {429, R"({"error":{"message":"slow down"}})", L("translate.error.quota")},
        {456, html, L("translate.error.quota")},
        {500, R"({"error":{"message":"boom"}})", "HTTP 500: boom"},
        {500, html, "HTTP 500: " + QString::fromUtf8(html)},
        {302, "moved", "HTTP 302: moved"},
    };
    for (const Case& c : cases) {
        const int before = int(m_service.requests().size());
        m_service.setScript([&c, this](const FakeCloudService::Request&) {
            return Reply{c.status,
                         {{"Content-Type", "text/html"}, {"Location", m_service.url("/elsewhere").toUtf8()}},
                         c.body};
        });
        for (Cloud engine : {chat(), deepL()})
            EXPECT_EQ(translate(engine, {{"a", "Hola"}}), TranslationError{TranslationError::Provider{c.message}})
                << c.status;
        // A redirect is never followed: the key goes to no other address.
        EXPECT_EQ(m_service.requests().size(), before + 2) << c.status;
    }

    // A streamed 500 reads 2,048 of its 5,000 bytes: the cut JSON gives the excerpt.
    const QByteArray big = R"({"error":{"message":")" + QByteArray(5000 - 24, 'e') + "\"}}";
    m_service.setScript([&big](const FakeCloudService::Request&) { return Reply{500, {}, big}; });
    EXPECT_EQ(translate(chat(), {{"a", "Hola"}}, nullptr, [](const QString&) {}),
              TranslationError{TranslationError::Provider{"HTTP 500: " + QString::fromUtf8(big.left(300))}});
}

TEST_F(CloudServiceSuite, AStallCancelAndOversizedRepliesFail)
{
    // A stall past the transfer time-out.
    m_service.setScript([](const FakeCloudService::Request&) { return Reply{200, {}, {}, {}, false, true}; });
    const auto stalled = translate(chat(0.3), {{"a", "Hola"}});
    ASSERT_TRUE(stalled);
    EXPECT_TRUE(std::holds_alternative<TranslationError::Network>(stalled->value));

    // A cancel closes the connection.
    std::stop_source stop;
    const int closedBefore = m_service.closedByClient();
    std::atomic<bool> cancelled{false};
    Cloud engine = chat();
    std::optional<TranslationError> error;
    std::thread worker([&] {
        try {
            engine.translate({{"a", "Hola"}}, std::nullopt, "de", stop.get_token());
        } catch (const TranslationFailure& failure) {
            error = failure.error();
        }
        cancelled = true;
    });
    const size_t before = size_t(m_service.requests().size());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return size_t(m_service.requests().size()) > before; }, kWaitMs));
    stop.request_stop();
    const bool ended = TestSupport::waitUntil([&] { return cancelled.load(); }, kWaitMs);
    worker.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(error, TranslationError{TranslationError::Cancelled{}});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return m_service.closedByClient() > closedBefore; }, kWaitMs));

    // More than 8 MiB of body, or an event line over 1 MiB.
    m_service.setScript([](const FakeCloudService::Request&) {
        return Reply{200, {}, QByteArray(8 * 1024 * 1024 + 1, 'x')};
    });
    EXPECT_EQ(translate(chat(), {{"a", "Hola"}}), TranslationError{TranslationError::Network{"reply too large"}});
    m_service.setScript([](const FakeCloudService::Request&) {
        return Reply{200, {}, {}, {{0, "data: " + QByteArray(1024 * 1024 + 10, 'x')}}};
    });
    EXPECT_EQ(translate(chat(), {{"a", "Hola"}}, nullptr, [](const QString&) {}),
              TranslationError{TranslationError::Network{"reply too large"}});
}

TEST_F(CloudServiceSuite, TheServiceLogsRunsWithoutKeysHeadersOrBodies)
{
    TranslationPreferences::setTargetLanguage("de");
    TranslationService::Dependencies dependencies;
    dependencies.engine = [this](const NebrikCore::TranslationProviderConfiguration& configuration, bool) {
        return std::optional(
            TranslationAvailability::EngineMaker{"openai-compatible", "Loopback", [this, configuration] {
                                                     return std::make_unique<Cloud>(configuration, kKey, services());
                                                 }});
    };
    dependencies.detect = [](QStringView) { return QStringLiteral("es"); };
    TranslationService service(dependencies, realClock());
    const NebrikCore::TranslationProviderConfiguration configuration{
        "loop",
        "Loopback",
        NebrikCore::TranslationProviderConfiguration::Kind::openAICompatible,
        m_service.url("/v1"),
        "gpt-test",
        true,
        "loop"};

    const auto run = TranslationDiagnostics::begin("region", realClock());
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    for (const int status : {401, 500}) {
        m_service.setScript([status](const FakeCloudService::Request&) {
            return Reply{status,
                         {},
                         QByteArray(R"({"error":{"message":"key )" + kKey.toUtf8() + R"( is not valid"}})")};
        });
        std::optional<TranslationService::Result> result;
        TranslationService::Call call;
        call.requests = {{"a", "Hola"}};
        call.configuration = configuration;
        service.translate(call, [&](const TranslationService::Result& r) { result = r; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, kWaitMs));
        EXPECT_TRUE(result->error().has_value());
    }
    run->end("done");
    const QString log =
        QString::fromUtf8(TestSupport::readFile(m_home.stateHome() + "/app.nebrik.stikto/Logs/translation.log"));
    EXPECT_TRUE(log.contains("engine.failed")) << log.toStdString();
    EXPECT_TRUE(log.contains("HTTP 500: key [redacted] is not valid")) << log.toStdString();
    EXPECT_TRUE(log.contains("cloud.http")) << log.toStdString();
    EXPECT_FALSE(log.contains(kKey)) << log.toStdString();
    EXPECT_FALSE(log.contains("Bearer")) << "no header is logged";
    EXPECT_FALSE(log.contains("professional translator")) << "no body is logged";
}

TEST_F(CloudServiceSuite, TheConnectionTestSucceedsAgainstTheFakeService)
{
    TranslationPreferences::setTargetLanguage("de");
    m_service.setScript([](const FakeCloudService::Request& request) {
        return FakeCloudService::chatReply(
            {chatTexts(request.body).first() == "Good morning. This is a translation test."
                 ? QStringLiteral("Guten Morgen. Dies ist ein Übersetzungstest.")
                 : QStringLiteral("?")});
    });
    const auto engines = [this](const NebrikCore::TranslationProviderConfiguration& configuration, bool) {
        return std::optional(
            TranslationAvailability::EngineMaker{"openai-compatible", "Loopback", [this, configuration] {
                                                     return std::make_unique<Cloud>(configuration, kKey, services());
                                                 }});
    };
    TranslationService::Dependencies dependencies;
    dependencies.engine = engines;
    TranslationService service(dependencies, realClock());
    std::optional<TranslationConnectionTest::Outcome> outcome;
    TranslationConnectionTest::run(
        NebrikCore::TranslationProviderConfiguration{
            "loop", "Loopback", NebrikCore::TranslationProviderConfiguration::Kind::openAICompatible,
            m_service.url("/v1"), "gpt-test", true, "loop"},
        service, engines, [&](const TranslationConnectionTest::Outcome& o) { outcome = o; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome.has_value(); }, kWaitMs));
    const auto* success = std::get_if<TranslationConnectionTest::Success>(&*outcome);
    ASSERT_TRUE(success);
    EXPECT_EQ(success->translation, QStringLiteral("Guten Morgen. Dies ist ein Übersetzungstest."));
    EXPECT_EQ(success->pairLabel, QStringLiteral("English → German"));
    EXPECT_EQ(success->engine, QStringLiteral("Loopback"));
}

}  // namespace
