// The cloud engine against a scripted transport (no sockets): batching and how
// many batches are in flight, the chat and DeepL wire formats, the status
// rule, and the event lines of a stream.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/CloudEngineTest.h"
#include "Shared/Translation/ScriptedHttpTransport.h"
#include "Shared/Translation/TranslationErrorOf.h"
#include "TestSupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace {

using namespace NebrikShared;
using NebrikCore::TranslationError;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using Cloud = CloudTranslationProvider;

TranslationError provider(const QString& message)
{
    return {TranslationError::Provider{message}};
}

QList<TranslationRequest> texts(int count, int length)
{
    QList<TranslationRequest> requests;
    for (int i = 0; i < count; ++i)
        requests.append(
            {QString::number(i), QString(length - QString::number(i).size(), QLatin1Char('x')) + QString::number(i)});
    return requests;
}

class CloudTranslationProviderTest : public CloudEngineTest {
protected:
    // Answers every chat batch with its texts echoed, DeepL batches too.
    void echo()
    {
        m_transport.handler = [](const Platform::HttpRequest& request, std::stop_token) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (body.contains(QLatin1String("text"))) {
                QJsonArray translations;
                for (const QJsonValue& text : body.value(QLatin1String("text")).toArray())
                    translations.append(QJsonObject{{"text", QString(QStringLiteral("T:") + text.toString())}});
                return Platform::HttpReply{200,
                                           {},
                                           QJsonDocument(QJsonObject{{"translations", translations}}).toJson()};
            }
            return ScriptedHttpTransport::chatReply(
                ScriptedHttpTransport::echoed(ScriptedHttpTransport::chatTexts(request)));
        };
    }
    // The number of texts of each request sent, in the order of their first text.
    QList<qsizetype> batchSizes() const
    {
        QList<std::pair<int, qsizetype>> batches;
        for (const Platform::HttpRequest& request : m_transport.requests()) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            QStringList sent =
                body.contains(QLatin1String("text"))
                    ? QVariant(body.value(QLatin1String("text")).toArray().toVariantList()).toStringList()
                    : ScriptedHttpTransport::chatTexts(request);
            batches.append({sent.first().right(3).remove(QLatin1Char('x')).toInt(), sent.size()});
        }
        std::sort(batches.begin(), batches.end());
        QList<qsizetype> sizes;
        for (const auto& batch : batches)
            sizes.append(batch.second);
        return sizes;
    }
};

TEST_F(CloudTranslationProviderTest, RequestsAreCutIntoBatchesByCountAndCharacters)
{
    echo();
    struct Case {
        const char* name;
        Cloud::Backend backend;
        QList<TranslationRequest> requests;
        QList<qsizetype> sizes;
    };
    const QList<Case> cases = {
        {"five short texts", chat(), texts(5, 10), {4, 1}},
        {"ten texts of 300", chat(), texts(10, 300), {3, 3, 3, 1}},
        {"one text of 2,000 alone", chat(), texts(1, 2000), {1}},
        {"120 DeepL texts", Cloud::DeepL{true}, texts(120, 10), {50, 50, 20}},
    };
    for (const Case& c : cases) {
        m_transport.reset();
        echo();
        const QList<TranslationResult> results = engine(c.backend).translate(c.requests, std::nullopt, "de", {});
        EXPECT_EQ(batchSizes(), c.sizes) << c.name;
        ASSERT_EQ(results.size(), c.requests.size()) << c.name;
        for (qsizetype i = 0; i < results.size(); ++i)
            EXPECT_EQ(results[i].targetText, QStringLiteral("T:") + c.requests[i].text) << c.name;
    }
    // Characters are grapheme clusters: 900 flags fit in one batch.
    m_transport.reset();
    echo();
    QString flags;
    for (int i = 0; i < 450; ++i)
        flags += QStringLiteral("\U0001F1E9\U0001F1EA");
    EXPECT_EQ(Cloud::split({{"a", flags}, {"b", flags}}, Cloud::limits(chat())).size(), 1);
}

TEST_F(CloudTranslationProviderTest, AtMostTheLimitIsInFlightAndANewBatchStartsWhenOneEnds)
{
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<QString> released;
        int inFlight = 0;
        int mostInFlight = 0;
        int ended = 0;
        QList<int> endedAtStart;  // per start, how many had ended
    } gate;
    m_transport.handler = [&gate](const Platform::HttpRequest& request, std::stop_token) {
        const QStringList sent = ScriptedHttpTransport::chatTexts(request);
        std::unique_lock lock(gate.mutex);
        gate.endedAtStart.append(gate.ended);
        gate.mostInFlight = std::max(gate.mostInFlight, ++gate.inFlight);
        gate.changed.notify_all();
        gate.changed.wait(lock, [&] { return gate.released.count(sent.first()) > 0; });
        --gate.inFlight;
        ++gate.ended;
        return ScriptedHttpTransport::chatReply(ScriptedHttpTransport::echoed(sent));
    };
    const QList<TranslationRequest> requests = texts(36, 10);  // nine batches of four
    QList<TranslationResult> results;
    std::thread caller([&] { results = engine(chat()).translate(requests, "en", "de", {}); });
    const auto startedCount = [&] {
        const std::lock_guard lock(gate.mutex);
        return gate.endedAtStart.size();
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return startedCount() == 4; }, 10000));
    {
        // The third batch ends first; only then does a fifth start.
        const std::lock_guard lock(gate.mutex);
        gate.released.insert(requests[8].text);
        gate.changed.notify_all();
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return startedCount() == 5; }, 10000));
    {
        const std::lock_guard lock(gate.mutex);
        for (const TranslationRequest& request : requests)
            gate.released.insert(request.text);
        gate.changed.notify_all();
    }
    caller.join();
    EXPECT_EQ(gate.mostInFlight, 4);
    EXPECT_EQ(gate.endedAtStart.mid(0, 5), (QList<int>{0, 0, 0, 0, 1}));
    ASSERT_EQ(results.size(), 36);
    for (qsizetype i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i].id, requests[i].id);
}

TEST_F(CloudTranslationProviderTest, OneFailedBatchFailsTheCallAndBlanksComeBackInPlace)
{
    m_transport.handler = [](const Platform::HttpRequest& request, std::stop_token) {
        const QStringList sent = ScriptedHttpTransport::chatTexts(request);
        if (sent.first().endsWith(QLatin1String("4")))
            return Platform::HttpReply{500, {}, R"({"error":{"message":"boom"}})"};
        return ScriptedHttpTransport::chatReply(ScriptedHttpTransport::echoed(sent));
    };
    EXPECT_EQ(errorOf([&] { engine(chat()).translate(texts(12, 10), std::nullopt, "de", {}); }),
              provider(QStringLiteral("HTTP 500: boom")));

    echo();
    const QList<TranslationResult> results =
        engine(chat()).translate({{"a", "Hola"}, {"b", "  \n"}, {"c", "Adiós"}}, QStringLiteral("es"), "en", {});
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[1], (TranslationResult{"b", "  \n", "  \n", QStringLiteral("es"), "en"}));
    EXPECT_EQ(results[2], (TranslationResult{"c", "Adiós", "T:Adiós", QStringLiteral("es"), "en"}));

    // The key is checked before anything; then whether anything is left.
    const qsizetype sent = m_transport.requests().size();
    EXPECT_EQ(errorOf([&] {
                  engine(chat(), QString()).translate({{"a", " "}}, std::nullopt, "de", {});
              }),
              TranslationError{TranslationError::MissingCredentials{}});
    EXPECT_EQ(errorOf([&] {
                  engine(chat()).translate({{"a", " "}, {"b", ""}}, std::nullopt, "de", {});
              }),
              TranslationError{TranslationError::NothingToTranslate{}});
    EXPECT_EQ(errorOf([&] { engine(chat()).translate({}, std::nullopt, "de", {}); }),
              TranslationError{TranslationError::NothingToTranslate{}});
    EXPECT_EQ(m_transport.requests().size(), sent);
}

TEST_F(CloudTranslationProviderTest, IdentifiersAndDisplayNames)
{
    struct Case {
        Cloud::Backend backend;
        QString name;
        QString id;
        QString displayName;
    };
    const QList<Case> cases = {
        {.backend = Cloud::OpenAICompatible{"https://api.deepseek.com", "deepseek-chat"},
         .name = "",
         .id = "openai-compatible",
         .displayName = "DeepSeek"},
        {.backend = Cloud::OpenAICompatible{"https://api.openai.com/v1", "gpt-4o"},
         .name = "",
         .id = "openai-compatible",
         .displayName = "OpenAI"},
        {.backend = Cloud::OpenAICompatible{"http://localhost:8080/v1", ""},
         .name = "",
         .id = "openai-compatible",
         .displayName = L("translate.kind.openai")},
        {.backend = Cloud::OpenAICompatible{"http://localhost:8080/v1", "llama"},
         .name = "",
         .id = "openai-compatible",
         .displayName = "llama"},
        {.backend = Cloud::OpenAICompatible{"https://api.DeepSeek.com", "m"},
         .name = "",
         .id = "openai-compatible",
         .displayName = "m"},
        {.backend = Cloud::OpenAICompatible{"https://api.deepseek.com", "m"},
         .name = "Mine",
         .id = "openai-compatible",
         .displayName = "Mine"},
        {.backend = Cloud::Anthropic{"https://api.anthropic.com/v1", ""},
         .name = "",
         .id = "anthropic",
         .displayName = "Claude"},
        {.backend = Cloud::Anthropic{"https://api.anthropic.com/v1", "claude-x"},
         .name = "",
         .id = "anthropic",
         .displayName = "claude-x"},
        {.backend = Cloud::DeepL{false}, .name = "", .id = "deepl", .displayName = "DeepL"},
        {.backend = Cloud::DeepL{true}, .name = " ", .id = "deepl", .displayName = " "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cloud::id(c.backend), c.id);
        EXPECT_EQ(Cloud::displayName(c.backend, c.name), c.displayName) << c.displayName.toStdString();
    }
    // From a configuration: its kind and its trimmed name, or its kind's title.
    NebrikCore::TranslationProviderConfiguration deepL{
        "d", "  My DeepL ", NebrikCore::TranslationProviderConfiguration::Kind::deepL, "", "", false, "d"};
    const Cloud made(deepL, "k", {});
    EXPECT_EQ(made.backend(), Cloud::Backend(Cloud::DeepL{false}));
    EXPECT_EQ(made.displayName(), QStringLiteral("My DeepL"));
}

TEST_F(CloudTranslationProviderTest, ChatAddressesPromptsAndTokenLimits)
{
    struct Address {
        QString endpoint;
        std::optional<QString> chat;
        std::optional<QString> messages;
    };
    const QList<Address> addresses = {
        {.endpoint = "api.example.com/v1",
         .chat = "https://api.example.com/v1/chat/completions",
         .messages = "https://api.example.com/v1/messages"},
        {.endpoint = " https://api.example.com/v1/// ",
         .chat = "https://api.example.com/v1/chat/completions",
         .messages = "https://api.example.com/v1/messages"},
        {.endpoint = "https://api.example.com/v1/chat/completions/",
         .chat = "https://api.example.com/v1/chat/completions",
         .messages = "https://api.example.com/v1/chat/completions/messages"},
        {.endpoint = "http://127.0.0.1:8080/v1/messages",
         .chat = "http://127.0.0.1:8080/v1/messages/chat/completions",
         .messages = "http://127.0.0.1:8080/v1/messages"},
        {.endpoint = "https://x/v1/Chat/Completions",
         .chat = "https://x/v1/Chat/Completions/chat/completions",
         .messages = "https://x/v1/Chat/Completions/messages"},
        {.endpoint = " \n ", .chat = std::nullopt, .messages = std::nullopt},
        {.endpoint = "http://", .chat = std::nullopt, .messages = std::nullopt},
    };
    for (const Address& a : addresses) {
        const auto text = [](const std::optional<QUrl>& url) {
            return url ? std::optional<QString>(url->toString()) : std::nullopt;
        };
        EXPECT_EQ(text(Cloud::chatCompletionsURL(a.endpoint)), a.chat) << a.endpoint.toStdString();
        EXPECT_EQ(text(Cloud::anthropicMessagesURL(a.endpoint)), a.messages) << a.endpoint.toStdString();
    }

    const QString opening =
        QStringLiteral("You are a professional translator. Translate each string in the user's JSON array ");
    const QString closing = QStringLiteral(
        ". Preserve line breaks, numbers, code, URLs, product names and placeholders exactly. Do not add explanations "
        "or notes. Reply with ONLY a JSON array of strings, the same length and order as the input.");
    EXPECT_EQ(Cloud::systemPrompt(std::nullopt, "de"), opening + "into German" + closing);
    EXPECT_EQ(Cloud::systemPrompt(QStringLiteral("zh-Hans"), "pt"),
              opening + "from Chinese (Simplified) into Portuguese" + closing);
    EXPECT_EQ(Cloud::systemPrompt(QStringLiteral("qqq"), "en"), opening + "from qqq into English" + closing);
    EXPECT_TRUE(
        Cloud::streamingSystemPrompt(std::nullopt, "fr")
            .startsWith(QStringLiteral("You are a professional translator. Translate the user's text into French. ")));

    for (const auto& [characters, tokens] : {std::pair{100, 1024}, {500, 2000}, {3000, 8192}, {256, 1024}})
        EXPECT_EQ(Cloud::anthropicMaxTokens({{"a", QString(characters, QLatin1Char('y'))}}), tokens) << characters;
    EXPECT_EQ(Cloud::anthropicMaxTokens({{"a", QString(300, 'y')}, {"b", QString(300, 'y')}}), 2400);
}

TEST_F(CloudTranslationProviderTest, ChatRequestsCarryCompactBodiesAndOnlyTheirOwnKeyHeader)
{
    echo();
    engine(chat()).translate({{"a", "Hola"}}, QStringLiteral("es"), "en", {});
    m_transport.handler = [](const Platform::HttpRequest&, std::stop_token) {
        return Platform::HttpReply{
            200,
            {},
            R"({"content":[{"type":"text","text":"[\"Hel"},{"type":"tool","text":"x"},{"type":"text","text":"lo\"]"}]})"};
    };
    const QList<TranslationResult> anthropicResults =
        engine(anthropic()).translate({{"a", "Hola"}}, std::nullopt, "en", {});
    EXPECT_EQ(anthropicResults.first().targetText, QStringLiteral("Hello"));

    const QList<Platform::HttpRequest> sent = m_transport.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].url.toString(), QStringLiteral("http://127.0.0.1:1/v1/chat/completions"));
    EXPECT_EQ(sent[0].headers,
              (Platform::HttpHeaders{{"Content-Type", "application/json"}, {"Authorization", "Bearer sk-secret"}}));
    EXPECT_EQ(sent[0].body, Cloud::chatBody({{"a", "Hola"}}, "gpt-test", QStringLiteral("es"), "en"));
    EXPECT_FALSE(sent[0].body.contains(": ")) << "compact";
    const QJsonObject body = QJsonDocument::fromJson(sent[0].body).object();
    EXPECT_EQ(body.value("temperature").toVariant(), QVariant(0));
    EXPECT_EQ(body.value("messages").toArray()[1].toObject().value("content").toString(), QStringLiteral("[\"Hola\"]"));
    EXPECT_TRUE(sent[0].body.contains("\"temperature\":0}"));

    EXPECT_EQ(sent[1].url.toString(), QStringLiteral("http://127.0.0.1:1/v1/messages"));
    EXPECT_EQ(sent[1].headers, (Platform::HttpHeaders{{"Content-Type", "application/json"},
                                                      {"x-api-key", "sk-secret"},
                                                      {"anthropic-version", "2023-06-01"}}));
    const QJsonObject anthropicBody = QJsonDocument::fromJson(sent[1].body).object();
    EXPECT_EQ(anthropicBody.value("max_tokens").toInt(), 1024);
    EXPECT_EQ(anthropicBody.value("system").toString(), Cloud::systemPrompt(std::nullopt, "en"));
    EXPECT_EQ(anthropicBody.value("messages").toArray().size(), 1);

    // A blank endpoint fails before anything is sent.
    EXPECT_EQ(errorOf([&] {
                  engine(Cloud::OpenAICompatible{"  ", "m"}).translate({{"a", "Hola"}}, std::nullopt, "en", {});
              }),
              provider(L("translate.error.badEndpoint")));
    EXPECT_EQ(m_transport.requests().size(), 2);
}

TEST_F(CloudTranslationProviderTest, ModelAnswersAreReadTolerantly)
{
    struct Case {
        const char* name;
        QString answer;
        qsizetype expected;
        QStringList strings;
    };
    const QList<Case> cases = {
        {"plain array", R"(["a","b"])", 2, {"a", "b"}},
        {"fenced with a tag", "```json\n[\"a\", \"b\"]\n```\nthanks", 2, {"a", "b"}},
        {"remarks around", "Here you go: [\"a\",\"b\"] Hope it helps.", 2, {"a", "b"}},
        {"a number element", R"(["a", 42, 1.5])", 3, {"a", "42", "1.5"}},
        {"null and nested", R"([null, ["x"], {"k":1}])", 3, {"null", "[\"x\"]", "{\"k\":1}"}},
        {"two arrays, one text: taken whole", R"(["a"] and ["b"])", 1, {R"(["a"] and ["b"])"}},
        {"two arrays, two texts: nothing", R"(["a"] and ["b"])", 2, {}},
        {"plain answer for one text", "  \u201CBonjour\u201D \n", 1, {"Bonjour"}},
        {"plain answer for two texts", "Bonjour", 2, {}},
        {"three strings for two", R"(["a","b","c"])", 2, {}},
        {"one-element array", R"([" a "])", 1, {" a "}},
        {"empty answer for one", "", 1, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cloud::parseStringArray(c.answer, c.expected), c.strings) << c.name;

    // A malformed count fails the batch; a 200 that carries an error fails with its message.
    struct Reply {
        const char* name;
        QByteArray body;
        std::optional<TranslationError> error;
    };
    const QList<Reply> replies = {
        {"three for two", ScriptedHttpTransport::chatReply({"a", "b", "c"}).body,
         provider(L("translate.error.malformed"))},
        {"error in a 200", R"({"error":{"message":"quota gone"}})", provider("quota gone")},
        {"no choices", R"({"choices":[]})", provider(L("translate.error.malformed"))},
        {"not JSON", "<html>", provider(L("translate.error.malformed"))},
        {"empty content, one text", R"({"choices":[{"message":{"content":""}}]})", std::nullopt},
    };
    for (const Reply& r : replies) {
        m_transport.handler = [&r](const Platform::HttpRequest&, std::stop_token) {
            return Platform::HttpReply{200, {}, r.body};
        };
        const qsizetype count = QByteArray(r.name).contains("one text") ? 1 : 2;
        EXPECT_EQ(errorOf([&] { engine(chat()).translate(texts(int(count), 5), std::nullopt, "de", {}); }), r.error)
            << r.name;
    }
    EXPECT_EQ(errorOf([] { Cloud::anthropicContent(R"({"content":[{"type":"tool_use","text":"x"}]})"); }),
              provider(L("translate.error.malformed")));
}

TEST_F(CloudTranslationProviderTest, StatusesBecomeErrorsByTheStatusRule)
{
    const QByteArray html1000 = "<html>" + QByteArray(994, 'h');
    QByteArray cutInCharacter = QByteArray(299, 'a') + "\xC3\xA9" + "tail";
    struct Case {
        int status;
        QByteArray body;
        std::optional<QString> message;  // none: accepted
    };
    const QList<Case> cases = {
        {200, R"({"error":{"message":"x"}})", std::nullopt},
        {204, "", std::nullopt},
        {401, R"({"error":{"message":"bad key sk-secret"}})", L("translate.error.unauthorized")},
        {403, "", L("translate.error.unauthorized")},
        {429, "", L("translate.error.quota")},
        {456, "", L("translate.error.quota")},
        {428, "x", "HTTP 428: x"},
        {430, "x", "HTTP 430: x"},
        {455, "x", "HTTP 455: x"},
        {457, "x", "HTTP 457: x"},
        {302, "moved", "HTTP 302: moved"},
        {500, R"({"error":{"message":"boom"}})", "HTTP 500: boom"},
        {400, R"({"message":"bad value"})", "HTTP 400: bad value"},
        {400, R"({"error":"e","message":"m"})", "HTTP 400: m"},
        {400, R"({"error":{"code":1}})", R"(HTTP 400: {"error":{"code":1}})"},
        {400, R"({"error":{"message":5}})", R"(HTTP 400: {"error":{"message":5}})"},
        {502, html1000, "HTTP 502: " + QString::fromUtf8(html1000.left(300))},
        {500, "", "HTTP 500: "},
        {500, cutInCharacter, "HTTP 500: " + QString(299, 'a') + QChar(0xFFFD)},
        {500, R"(["a"])", R"(HTTP 500: ["a"])"},
    };
    for (const Case& c : cases) {
        const auto error = errorOf([&] { Cloud::checkStatus(c.status, c.body); });
        EXPECT_EQ(error, c.message ? std::optional(provider(*c.message)) : std::nullopt) << c.status;
    }
    // A message from JSON is used whole.
    const QString long500 = QString(400, 'm');
    EXPECT_EQ(errorOf([&] { Cloud::checkStatus(500, R"({"message":")" + long500.toUtf8() + "\"}"); }),
              provider("HTTP 500: " + long500));
    EXPECT_EQ(Cloud::transportError(Platform::HttpFailure(Platform::HttpFailure::Kind::cancelled, "x")),
              TranslationError{TranslationError::Cancelled{}});
    EXPECT_EQ(Cloud::transportError(Platform::HttpFailure(Platform::HttpFailure::Kind::network, "Connection refused")),
              TranslationError{TranslationError::Network{"Connection refused"}});
}

TEST_F(CloudTranslationProviderTest, DeepLCodesAndReplies)
{
    struct Code {
        QString code;
        QString target;
        QString source;
    };
    const QList<Code> codes = {
        {.code = "zh-Hans-CN", .target = "ZH-HANS", .source = "ZH"},
        {.code = "zh-TW", .target = "ZH-HANS", .source = "ZH"},
        {.code = "zh-Hant", .target = "ZH-HANT", .source = "ZH"},
        {.code = "zh", .target = "ZH-HANS", .source = "ZH"},
        {.code = "en-GB", .target = "EN-US", .source = "EN"},
        {.code = "pt-PT", .target = "PT-BR", .source = "PT"},
        {.code = "ja", .target = "JA", .source = "JA"},
        {.code = "sr_Latn", .target = "SR-LATN", .source = "SR-LATN"},
        {.code = "de-AT", .target = "DE", .source = "DE"},
    };
    for (const Code& c : codes) {
        EXPECT_EQ(Cloud::deepLCode(c.code, true), c.target) << c.code.toStdString();
        EXPECT_EQ(Cloud::deepLCode(c.code, false), c.source) << c.code.toStdString();
    }

    const QList<TranslationRequest> batch = {{"1", "Hello"}, {"2", "World"}};
    const QByteArray reply =
        R"({"translations":[{"text":"Hallo","detected_source_language":"EN"},{"detected_source_language":"EN"}]})";
    EXPECT_EQ(Cloud::deepLResults(reply, batch, std::nullopt, "de"),
              (QList<TranslationResult>{{"1", "Hello", "Hallo", QStringLiteral("en"), "de"},
                                        {"2", "World", "World", QStringLiteral("en"), "de"}}));
    EXPECT_EQ(Cloud::deepLResults(reply, batch, QStringLiteral("en-GB"), "de").first().sourceLanguage,
              QStringLiteral("en-GB"));
    for (const QByteArray& bad : {QByteArray(R"({"translations":[{"text":"a"}]})"),
                                  QByteArray(R"({"translations":["a","b"]})"), QByteArray("[]"), QByteArray("nope")})
        EXPECT_EQ(errorOf([&] { Cloud::deepLResults(bad, batch, std::nullopt, "de"); }),
                  provider(L("translate.error.malformed")))
            << bad.constData();

    // The request: the free host, the key header, no source_lang without a source.
    echo();
    engine(Cloud::DeepL{true}).translate(batch, std::nullopt, "zh-Hant", {});
    engine(Cloud::DeepL{false}).translate(batch, QStringLiteral("en"), "de", {});
    const QList<Platform::HttpRequest> sent = m_transport.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].url.toString(), QStringLiteral("https://api-free.deepl.com/v2/translate"));
    EXPECT_EQ(sent[1].url.toString(), QStringLiteral("https://api.deepl.com/v2/translate"));
    EXPECT_EQ(sent[0].headers, (Platform::HttpHeaders{{"Content-Type", "application/json"},
                                                      {"Authorization", "DeepL-Auth-Key sk-secret"}}));
    EXPECT_EQ(sent[0].body, QByteArray(R"({"target_lang":"ZH-HANT","text":["Hello","World"]})"));
    EXPECT_EQ(QJsonDocument::fromJson(sent[1].body).object().value("source_lang").toString(), QStringLiteral("EN"));
}

TEST_F(CloudTranslationProviderTest, EventLinesOfAStream)
{
    using Line = Cloud::StreamLine;
    using K = Line::Kind;
    struct Case {
        const char* name;
        QByteArray line;
        Cloud::Backend backend;
        Line expected;
    };
    const QByteArray chatDelta = R"(data: {"choices":[{"delta":{"content":"Hal"}}]})";
    const QByteArray anthropicDelta =
        R"(data: {"type":"content_block_delta","delta":{"type":"text_delta","text":"lo"}})";
    const QList<Case> cases = {
        {"chat piece", chatDelta, chat(), {K::piece, "Hal", false}},
        {"no blank after the colon", R"(data:{"choices":[{"delta":{"content":"x"}}]})", chat(), {K::piece, "x", false}},
        {"tabs around", "data:\t" + chatDelta.mid(6) + " \t", chat(), {K::piece, "Hal", false}},
        {"event name", "event: content_block_delta", anthropic(), {}},
        {"comment", ": keep-alive", chat(), {}},
        {"empty line", "", chat(), {}},
        {"empty payload", "data:   ", chat(), {}},
        {"not JSON", "data: hello", chat(), {}},
        {"an array", "data: [1]", chat(), {}},
        {"chat done", "data: [DONE]", chat(), {K::done, {}, true}},
        {"[DONE] is no Anthropic end", "data: [DONE]", anthropic(), {K::done, {}, false}},
        {"message_stop", R"(data: {"type":"message_stop"})", anthropic(), {K::done, {}, true}},
        {"anthropic piece", anthropicDelta, anthropic(), {K::piece, "lo", false}},
        {"anthropic other delta",
         R"(data: {"type":"content_block_delta","delta":{"type":"input_json_delta","text":"x"}})",
         anthropic(),
         {}},
        {"anthropic delta read as chat", anthropicDelta, chat(), {}},
        {"empty choices", R"(data: {"choices":[]})", chat(), {}},
        {"no string content", R"(data: {"choices":[{"delta":{"role":"assistant"}}]})", chat(), {}},
        {"empty content", R"(data: {"choices":[{"delta":{"content":""}}]})", chat(), {}},
        {"error event",
         R"(data: {"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
         anthropic(),
         {K::error, "Overloaded", false}},
        {"deepL reads nothing", chatDelta, Cloud::DeepL{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cloud::readStreamLine(c.line, c.backend), c.expected) << c.name;
}

}  // namespace

namespace {

TEST_F(CloudTranslationProviderTest, AKeyTravelsOnlyOverHttpsOrToThisComputer)
{
    const struct {
        const char* endpoint;
        bool inClear;
    } cases[] = {
        {"https://api.example.com/v1", false},     {"api.example.com/v1", false},  // https is put in front
        {"http://localhost:11434/v1", false},      {"http://LOCALHOST./v1", false},
        {"http://127.0.0.1:8080/v1", false},       {"http://127.255.3.4/v1", false},
        {"http://[::1]:8080/v1", false},           {"http://api.example.com/v1", true},
        {"http://192.168.1.20:8080/v1", true},     {"http://127.0.0.1.example.com/v1", true},
        {"http://localhost.example.com/v1", true}, {"http://[::ffff:10.0.0.1]/v1", true},
        {"http://0.0.0.0:8080/v1", true},          {"ftp://api.example.com/v1", true},
        {"HTTP://api.example.com/v1", true},       {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cloud::sendsKeyInClear(QString::fromLatin1(c.endpoint)), c.inClear) << c.endpoint;

    // Refused with its own message before anything is sent, by every wire format.
    echo();
    const TranslationError refused = provider(L("translate.error.insecureEndpoint"));
    for (const Cloud::Backend& backend :
         {Cloud::Backend(Cloud::OpenAICompatible{"http://api.example.com/v1", "gpt-test"}),
          Cloud::Backend(Cloud::Anthropic{"http://api.example.com/v1", "claude-test"})}) {
        try {
            engine(backend).translate({{"a", "Hola"}}, QStringLiteral("es"), "en", {});
            ADD_FAILURE() << "an http endpoint of another host was accepted";
        } catch (const NebrikCore::TranslationFailure& failure) {
            EXPECT_EQ(failure.error(), refused);
        }
        try {
            engine(backend).translate({{"a", "Hola"}}, QStringLiteral("es"), "en", {}, [](const QString&) {});
            ADD_FAILURE() << "a streamed http endpoint of another host was accepted";
        } catch (const NebrikCore::TranslationFailure& failure) {
            EXPECT_EQ(failure.error(), refused);
        }
    }
    EXPECT_TRUE(m_transport.requests().isEmpty());
    // Loopback still works.
    EXPECT_EQ(engine(chat()).translate({{"a", "Hola"}}, QStringLiteral("es"), "en", {}).size(), 1);
}

}  // namespace
