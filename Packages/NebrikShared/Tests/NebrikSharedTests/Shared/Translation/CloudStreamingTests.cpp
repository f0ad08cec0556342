// One text streamed from a chat service, against scripted streams: the growing
// text handed on at most every 50 ms, the end markers that make an answer
// count, and what a stream that breaks off or ends after an error gives.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/CloudEngineTest.h"
#include "Shared/Translation/ScriptedHttpTransport.h"
#include "Shared/Translation/TranslationErrorOf.h"
#include "Shared/Translation/TranslationLogFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using namespace NebrikShared;
using NebrikCore::TranslationError;
using NebrikCore::TranslationResult;
using Cloud = CloudTranslationProvider;

QByteArray chatPiece(const QString& text)
{
    return "data: " +
           QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"delta", QJsonObject{{"content", text}}}}}}})
               .toJson(QJsonDocument::Compact);
}

QByteArray anthropicPiece(const QString& text)
{
    return "data: " + QJsonDocument(QJsonObject{{"type", "content_block_delta"},
                                                {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}})
                          .toJson(QJsonDocument::Compact);
}

class CloudStreamingTest : public CloudEngineTest {
protected:
    // The lines, each arriving 1/64 s after the one before (exact in binary).
    void script(QList<QByteArray> lines, int status = 200, QByteArray body = {})
    {
        m_transport.streamHandler = [this, lines, status, body](const Platform::HttpRequest&) {
            ScriptedHttpTransport::StreamScript stream;
            stream.status = status;
            stream.lines = lines;
            stream.body = body;
            stream.beforeLine = [this](qsizetype) { m_clock.advance(1.0 / 64); };
            return stream;
        };
    }

    QStringList m_partials;
    Cloud::PartialText partial()
    {
        return [this](const QString& text) { m_partials.append(text); };
    }
};

TEST_F(CloudStreamingTest, PiecesReachTheCallerAtMostEveryFiftyMillisecondsAndTheFinalTextTrimmed)
{
    QList<QByteArray> lines;
    for (int i = 0; i < 12; ++i)
        lines.append(chatPiece(QString::number(i % 10)));
    lines.append(chatPiece("\n"));
    lines.append("data: [DONE]");
    script(lines);
    const QList<TranslationResult> results =
        engine(chat()).translate({{"a", " "}, {"b", "Hola"}, {"c", ""}}, std::nullopt, "en", {}, partial());
    EXPECT_EQ(results, (QList<TranslationResult>{{"b", "Hola", "012345678901", std::nullopt, "en"}}));
    // The first at once, then all that came once 50 ms had passed; a partial
    // text may end in the line break, the final one does not.
    EXPECT_EQ(m_partials, (QStringList{"0", "01234", "012345678", "012345678901\n", "012345678901"}));

    const Platform::HttpRequest sent = m_transport.requests().first();
    EXPECT_EQ(sent.headers, (Platform::HttpHeaders{{"Content-Type", "application/json"},
                                                   {"Accept", "text/event-stream"},
                                                   {"Authorization", "Bearer sk-secret"}}));
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(body.value("stream").toBool(), true);
    EXPECT_EQ(body.value("messages").toArray()[1].toObject().value("content").toString(), QStringLiteral("Hola"));
    EXPECT_EQ(body.value("messages").toArray()[0].toObject().value("content").toString(),
              Cloud::streamingSystemPrompt(std::nullopt, "en"));
}

TEST_F(CloudStreamingTest, AnthropicStreamsCountOnlyWithTheirStopEvent)
{
    script({"event: message_start", anthropicPiece("Hel"), anthropicPiece("lo"), R"(data: {"type":"message_stop"})"});
    EXPECT_EQ(
        engine(anthropic()).translate({{"a", "Hola"}}, QStringLiteral("es"), "en", {}, partial()).first().targetText,
        QStringLiteral("Hello"));
    const QJsonObject body = QJsonDocument::fromJson(m_transport.requests().first().body).object();
    EXPECT_EQ(body.value("max_tokens").toInt(), 1024);
    EXPECT_FALSE(body.contains("temperature"));
    EXPECT_EQ(body.value("system").toString(), Cloud::streamingSystemPrompt(QStringLiteral("es"), "en"));
    EXPECT_EQ(m_transport.requests().first().headers[2], (std::pair<QByteArray, QByteArray>{"x-api-key", "sk-secret"}));
}

TEST_F(CloudStreamingTest, AStreamWithoutItsEndMarkerFailsAndNothingIsReturned)
{
    TranslationLogFixture log;
    const auto run = TranslationDiagnostics::begin("region", m_clock);
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    const QByteArray overloaded =
        R"(data: {"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})";
    struct Case {
        const char* name;
        Cloud::Backend backend;
        QList<QByteArray> lines;
        TranslationError error;
    };
    const QList<Case> cases = {
        {"chat cut short",
         chat(),
         {chatPiece("Hal"), chatPiece("f")},
         {TranslationError::Network{"stream ended early"}}},
        {"anthropic cut short",
         anthropic(),
         {anthropicPiece("Hal")},
         {TranslationError::Network{"stream ended early"}}},
        {"anthropic overloaded",
         anthropic(),
         {anthropicPiece("Hal"), overloaded},
         {TranslationError::Provider{"Overloaded"}}},
        {"anthropic [DONE] is no stop",
         anthropic(),
         {anthropicPiece("Hal"), "data: [DONE]"},
         {TranslationError::Network{"stream ended early"}}},
        {"done before any text",
         chat(),
         {"data: [DONE]"},
         {TranslationError::Provider{L("translate.error.malformed")}}},
        {"only white space",
         chat(),
         {chatPiece(" \n"), "data: [DONE]"},
         {TranslationError::Provider{L("translate.error.malformed")}}},
    };
    for (const Case& c : cases) {
        script(c.lines);
        EXPECT_EQ(errorOf([&] {
                      engine(c.backend).translate({{"a", "Hola"}}, std::nullopt, "en", {}, partial());
                  }),
                  c.error)
            << c.name;
    }
    EXPECT_TRUE(log.notes().contains(QStringLiteral("stream error: Overloaded")))
        << log.notes().join('\n').toStdString();

    // A break in the transfer passes through as its own failure.
    m_transport.streamHandler = [](const Platform::HttpRequest&) {
        ScriptedHttpTransport::StreamScript stream;
        stream.lines = {chatPiece("Hal")};
        stream.breaksOff = Platform::HttpFailure(Platform::HttpFailure::Kind::network, "reply too large");
        return stream;
    };
    EXPECT_EQ(errorOf([&] {
                  engine(chat()).translate({{"a", "Hola"}}, std::nullopt, "en", {}, partial());
              }),
              TranslationError{TranslationError::Network{"reply too large"}});
}

TEST_F(CloudStreamingTest, AnErrorStatusReadsAtMost2048BytesOfTheBody)
{
    const QByteArray body = R"({"error":{"message":")" + QByteArray(5000 - 24, 'e') + "\"}}";
    ASSERT_EQ(body.size(), 5000);
    script({}, 500, body);
    EXPECT_EQ(errorOf([&] {
                  engine(chat()).translate({{"a", "Hola"}}, std::nullopt, "en", {}, partial());
              }),
              TranslationError{TranslationError::Provider{"HTTP 500: " + QString::fromUtf8(body.left(300))}});
    EXPECT_EQ(m_transport.bytesRead(), 2048);
    // A 200 reads nothing before the lines.
    script({chatPiece("x"), "data: [DONE]"});
    engine(chat()).translate({{"a", "Hola"}}, std::nullopt, "en", {}, partial());
    EXPECT_EQ(m_transport.bytesRead(), 2048);
}

TEST_F(CloudStreamingTest, OnlyOneTextToAChatServiceWithACallbackStreams)
{
    script({chatPiece("x"), "data: [DONE]"});
    m_transport.handler = [](const Platform::HttpRequest& request, std::stop_token) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (body.contains("text"))
            return Platform::HttpReply{200, {}, R"({"translations":[{"text":"T:Hola"}]})"};
        return ScriptedHttpTransport::chatReply(
            ScriptedHttpTransport::echoed(ScriptedHttpTransport::chatTexts(request)));
    };
    engine(chat()).translate({{"a", "Hola"}, {"b", "Adiós"}}, std::nullopt, "en", {}, partial());
    engine(Cloud::DeepL{true}).translate({{"a", "Hola"}}, std::nullopt, "en", {}, partial());
    engine(chat()).translate({{"a", "Hola"}}, std::nullopt, "en", {});
    EXPECT_TRUE(m_partials.isEmpty());
    for (const Platform::HttpRequest& request : m_transport.requests())
        EXPECT_FALSE(QJsonDocument::fromJson(request.body).object().contains("stream"));

    // Without a key nothing is sent.
    const qsizetype sent = m_transport.requests().size();
    EXPECT_EQ(errorOf([&] {
                  engine(chat(), "").translate({{"a", "Hola"}}, std::nullopt, "en", {}, partial());
              }),
              TranslationError{TranslationError::MissingCredentials{}});
    EXPECT_EQ(m_transport.requests().size(), sent);
}

}  // namespace
