// One text streamed from a chat service as server-sent events, the growing
// translation handed to the caller's callback. An answer counts only when the
// service marked its end; a stream cut short is a failure, never half a
// translation.
#include "NebrikShared/Shared/Translation/CloudTranslationFailure.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <limits>

namespace NebrikShared {

namespace {

using NebrikCore::TranslationError;
using NebrikCore::TranslationFailure;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using namespace CloudTranslationFailure;

QByteArray trimmedSpacesAndTabs(QByteArray text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace

QString CloudTranslationProvider::streamingSystemPrompt(const std::optional<QString>& source, const QString& target)
{
    QString prompt = QStringLiteral("You are a professional translator. Translate the user's text ");
    if (source)
        prompt += QStringLiteral("from ") + languageName(*source) + QLatin1Char(' ');
    prompt += QStringLiteral("into ") + languageName(target);
    prompt += QStringLiteral(". Preserve line breaks, numbers, code, URLs, product names and placeholders exactly. "
                             "Reply with ONLY the translation \u2014 no quotes, no JSON, no explanations, no notes.");
    return prompt;
}

CloudTranslationProvider::StreamLine CloudTranslationProvider::readStreamLine(const QByteArray& line,
                                                                              const Backend& backend)
{
    if (!line.startsWith("data:"))
        return {};
    const QByteArray payload = trimmedSpacesAndTabs(line.mid(5));
    if (payload.isEmpty())
        return {};
    if (payload == "[DONE]")
        return {StreamLine::Kind::done, {}, std::holds_alternative<OpenAICompatible>(backend)};
    QJsonValue parsed;
    try {
        parsed = Platform::Json::parse(payload);
    } catch (const Platform::Json::DecodingError&) {
        return {};
    }
    if (!parsed.isObject())
        return {};
    const QJsonObject object = parsed.toObject();
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isObject() && error.toObject().value(QLatin1String("message")).isString())
        return {StreamLine::Kind::error, error.toObject().value(QLatin1String("message")).toString(), false};

    QJsonValue piece;
    if (std::holds_alternative<Anthropic>(backend)) {
        const QString type = object.value(QLatin1String("type")).toString();
        if (type == QLatin1String("message_stop"))
            return {StreamLine::Kind::done, {}, true};
        const QJsonObject delta = object.value(QLatin1String("delta")).toObject();
        if (type == QLatin1String("content_block_delta") &&
            delta.value(QLatin1String("type")).toString() == QLatin1String("text_delta"))
            piece = delta.value(QLatin1String("text"));
    } else if (std::holds_alternative<OpenAICompatible>(backend)) {
        const QJsonArray choices = object.value(QLatin1String("choices")).toArray();
        if (!choices.isEmpty() && choices.first().isObject())
            piece = choices.first().toObject().value(QLatin1String("delta")).toObject().value(QLatin1String("content"));
    }
    if (!piece.isString() || piece.toString().isEmpty())
        return {};
    return {StreamLine::Kind::piece, piece.toString(), false};
}

QList<TranslationResult> CloudTranslationProvider::translate(const QList<TranslationRequest>& requests,
                                                             const std::optional<QString>& source,
                                                             const QString& target, std::stop_token cancel,
                                                             const PartialText& onPartial)
{
    QList<TranslationRequest> kept;
    for (const TranslationRequest& request : requests) {
        if (!Platform::UnicodeText::isBlank(request.text))
            kept.append(request);
    }
    if (!onPartial || kept.size() != 1 || std::holds_alternative<DeepL>(m_backend))
        return translate(requests, source, target, std::move(cancel));
    if (m_apiKey.isEmpty())
        fail(TranslationError::MissingCredentials{});
    const QString translation = streamOne(kept.first().text, source, target, std::move(cancel), onPartial);
    return {{kept.first().id, kept.first().text, translation, source, target}};
}

Platform::HttpRequest CloudTranslationProvider::streamingRequest(const QString& text,
                                                                 const std::optional<QString>& source,
                                                                 const QString& target) const
{
    QJsonObject body{{QLatin1String("stream"), true}};
    std::optional<QUrl> url;
    if (const auto* chat = std::get_if<OpenAICompatible>(&m_backend)) {
        url = chatCompletionsURL(chat->endpoint);
        body.insert(QLatin1String("model"), chat->model);
        body.insert(QLatin1String("temperature"), 0);
        body.insert(QLatin1String("messages"),
                    QJsonArray{QJsonObject{{QLatin1String("role"), QStringLiteral("system")},
                                           {QLatin1String("content"), streamingSystemPrompt(source, target)}},
                               QJsonObject{{QLatin1String("role"), QStringLiteral("user")},
                                           {QLatin1String("content"), text}}});
    } else if (const auto* anthropic = std::get_if<Anthropic>(&m_backend)) {
        url = anthropicMessagesURL(anthropic->endpoint);
        body.insert(QLatin1String("model"), anthropic->model);
        body.insert(QLatin1String("max_tokens"), anthropicMaxTokens({{QStringLiteral("0"), text}}));
        body.insert(QLatin1String("system"), streamingSystemPrompt(source, target));
        body.insert(QLatin1String("messages"), QJsonArray{QJsonObject{{QLatin1String("role"), QStringLiteral("user")},
                                                                      {QLatin1String("content"), text}}});
    } else {
        failMalformed();
    }
    if (!url)
        failBadEndpoint();
    if (sendsKeyInClear(*url))
        failInsecureEndpoint();
    Platform::HttpRequest result = request(*url, Platform::Json::write(body));
    result.headers.insert(1, std::pair<QByteArray, QByteArray>("Accept", "text/event-stream"));
    return result;
}

QString CloudTranslationProvider::streamOne(const QString& text, const std::optional<QString>& source,
                                            const QString& target, std::stop_token stop,
                                            const PartialText& onPartial) const
{
    const Platform::HttpRequest request = streamingRequest(text, source, target);
    const double started = TranslationDiagnostics::currentRunSeconds();
    const std::unique_ptr<Platform::HttpStream> stream = open(request, std::move(stop));
    checkStreamStatus(*stream);

    QString received;
    bool firstToken = true;
    double lastEmission = -std::numeric_limits<double>::infinity();
    std::optional<QString> errorMessage;
    bool complete = false;
    while (true) {
        std::optional<QByteArray> line;
        try {
            line = stream->readLine();
        } catch (const Platform::HttpFailure& failure) {
            throw TranslationFailure(transportError(failure));
        }
        if (!line)
            break;
        const StreamLine event = readStreamLine(*line, m_backend);
        if (event.kind == StreamLine::Kind::done) {
            complete = event.complete;
            break;
        }
        if (event.kind == StreamLine::Kind::error) {
            TranslationDiagnostics::warn(QStringLiteral("stream error: ") + event.text);
            errorMessage = event.text;
            continue;
        }
        if (event.kind != StreamLine::Kind::piece)
            continue;
        if (firstToken) {
            firstToken = false;
            TranslationDiagnostics::stage(QStringLiteral("cloud.stream.first"),
                                          QString::asprintf("%.0fms to first token",
                                                            (TranslationDiagnostics::currentRunSeconds() - started) *
                                                                1000));
        }
        received += event.text;
        const double now = seconds();
        if (now - lastEmission > partialInterval) {
            lastEmission = now;
            onPartial(received);
        }
    }
    // Only an answer whose end the service marked counts: a connection cut
    // short, or a stream ended by an error event, would hand back half a
    // translation as if it were whole.
    if (!complete) {
        if (errorMessage)
            fail(TranslationError::Provider{*errorMessage});
        fail(TranslationError::Network{QStringLiteral("stream ended early")});
    }
    const QString translation = Platform::UnicodeText::trimmed(received);
    if (translation.isEmpty())
        failMalformed();
    onPartial(translation);
    TranslationDiagnostics::stage(QStringLiteral("cloud.stream.done"),
                                  QString::asprintf("%d char(s) in %.0fms",
                                                    int(Platform::UnicodeText::graphemeCount(translation)),
                                                    (TranslationDiagnostics::currentRunSeconds() - started) * 1000));
    return translation;
}

}  // namespace NebrikShared
