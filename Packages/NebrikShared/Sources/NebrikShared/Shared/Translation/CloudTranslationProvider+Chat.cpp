// The two chat services: one request per batch asking a language model to
// translate a JSON array of strings, and the tolerant reading of its answer.
#include "NebrikShared/Shared/Translation/CloudTranslationFailure.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Locale/LocaleNames.h"
#include "Platform/Text/UnicodeText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace NebrikShared {

namespace {

using NebrikCore::TranslationError;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using namespace CloudTranslationFailure;

std::optional<QUrl> serviceURL(const QString& endpoint, QLatin1String suffix)
{
    QString text = Platform::UnicodeText::trimmed(endpoint);
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (!text.endsWith(suffix))
        text.append(suffix);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString textsAsJsonArray(const QList<TranslationRequest>& batch)
{
    QJsonArray texts;
    for (const TranslationRequest& request : batch)
        texts.append(request.text);
    return QString::fromUtf8(Platform::Json::write(texts));
}

// The body parsed as an object, failing as malformed otherwise, and failing
// with the service's message when it carries an error.
QJsonObject replyObject(const QByteArray& body)
{
    QJsonValue parsed;
    try {
        parsed = Platform::Json::parse(body);
    } catch (const Platform::Json::DecodingError&) {
        failMalformed();
    }
    if (!parsed.isObject())
        failMalformed();
    const QJsonObject object = parsed.toObject();
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isObject() && error.toObject().value(QLatin1String("message")).isString())
        fail(TranslationError::Provider{error.toObject().value(QLatin1String("message")).toString()});
    return object;
}

QString elementText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        return QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("null");
    return QString::fromUtf8(Platform::Json::write(value));
}

QString trimmedQuotes(QString text)
{
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QChar(0x201C) || c == QChar(0x201D); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isQuote(text[begin]))
        ++begin;
    while (end > begin && isQuote(text[end - 1]))
        --end;
    return Platform::UnicodeText::trimmed(QStringView(text).mid(begin, end - begin));
}

}  // namespace

std::optional<QUrl> CloudTranslationProvider::chatCompletionsURL(const QString& endpoint)
{
    return serviceURL(endpoint, QLatin1String("/chat/completions"));
}

std::optional<QUrl> CloudTranslationProvider::anthropicMessagesURL(const QString& endpoint)
{
    return serviceURL(endpoint, QLatin1String("/messages"));
}

bool CloudTranslationProvider::sendsKeyInClear(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return false;
    if (scheme != QLatin1String("http"))
        return true;
    QString host = url.host().toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host == QLatin1String("localhost") || host == QLatin1String("::1"))
        return false;
    // 127.0.0.0/8 in dotted form only: QUrl has made every other spelling of
    // an address canonical or left it a name.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return true;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return true;
    }
    return false;
}

bool CloudTranslationProvider::sendsKeyInClear(const QString& endpoint)
{
    if (Platform::UnicodeText::trimmed(endpoint).isEmpty())
        return false;
    const std::optional<QUrl> url = chatCompletionsURL(endpoint);
    return url && sendsKeyInClear(*url);
}

QString CloudTranslationProvider::languageName(const QString& code)
{
    const QString english = QStringLiteral("en");
    if (code.contains(QLatin1Char('-'))) {
        if (const std::optional<QString> name = Platform::LocaleNames::identifierName(code, english))
            return *name;
    }
    if (const std::optional<QString> name = Platform::LocaleNames::languageName(code, english))
        return *name;
    return code;
}

QString CloudTranslationProvider::systemPrompt(const std::optional<QString>& source, const QString& target)
{
    QString prompt =
        QStringLiteral("You are a professional translator. Translate each string in the user's JSON array ");
    if (source)
        prompt += QStringLiteral("from ") + languageName(*source) + QLatin1Char(' ');
    prompt += QStringLiteral("into ") + languageName(target);
    prompt += QStringLiteral(". Preserve line breaks, numbers, code, URLs, product names and placeholders exactly. "
                             "Do not add explanations or notes. Reply with ONLY a JSON array of strings, the same "
                             "length and order as the input.");
    return prompt;
}

int CloudTranslationProvider::anthropicMaxTokens(const QList<TranslationRequest>& batch)
{
    qsizetype characters = 0;
    for (const TranslationRequest& request : batch)
        characters += Platform::UnicodeText::graphemeCount(request.text);
    return int(std::clamp<qsizetype>(4 * characters, 1024, 8192));
}

QByteArray CloudTranslationProvider::chatBody(const QList<TranslationRequest>& batch, const QString& model,
                                              const std::optional<QString>& source, const QString& target)
{
    QJsonObject body;
    body.insert(QLatin1String("model"), model);
    body.insert(QLatin1String("temperature"), 0);
    body.insert(QLatin1String("messages"),
                QJsonArray{QJsonObject{{QLatin1String("role"), QStringLiteral("system")},
                                       {QLatin1String("content"), systemPrompt(source, target)}},
                           QJsonObject{{QLatin1String("role"), QStringLiteral("user")},
                                       {QLatin1String("content"), textsAsJsonArray(batch)}}});
    return Platform::Json::write(body);
}

QByteArray CloudTranslationProvider::anthropicBody(const QList<TranslationRequest>& batch, const QString& model,
                                                   const std::optional<QString>& source, const QString& target)
{
    QJsonObject body;
    body.insert(QLatin1String("model"), model);
    body.insert(QLatin1String("max_tokens"), anthropicMaxTokens(batch));
    body.insert(QLatin1String("temperature"), 0);
    body.insert(QLatin1String("system"), systemPrompt(source, target));
    body.insert(QLatin1String("messages"),
                QJsonArray{QJsonObject{{QLatin1String("role"), QStringLiteral("user")},
                                       {QLatin1String("content"), textsAsJsonArray(batch)}}});
    return Platform::Json::write(body);
}

QString CloudTranslationProvider::chatContent(const QByteArray& body)
{
    const QJsonObject object = replyObject(body);
    const QJsonValue choices = object.value(QLatin1String("choices"));
    if (choices.isArray() && !choices.toArray().isEmpty() && choices.toArray().first().isObject()) {
        const QJsonValue message = choices.toArray().first().toObject().value(QLatin1String("message"));
        if (message.isObject() && message.toObject().value(QLatin1String("content")).isString())
            return message.toObject().value(QLatin1String("content")).toString();
    }
    failMalformed();
}

QString CloudTranslationProvider::anthropicContent(const QByteArray& body)
{
    const QJsonObject object = replyObject(body);
    const QJsonValue content = object.value(QLatin1String("content"));
    if (!content.isArray())
        failMalformed();
    QString text;
    for (const QJsonValue& element : content.toArray()) {
        if (!element.isObject())
            failMalformed();
        const QJsonObject part = element.toObject();
        if (part.value(QLatin1String("type")).toString() == QLatin1String("text") &&
            part.value(QLatin1String("text")).isString())
            text += part.value(QLatin1String("text")).toString();
    }
    if (text.isEmpty())
        failMalformed();
    return text;
}

QStringList CloudTranslationProvider::parseStringArray(const QString& answer, qsizetype expectedCount)
{
    QString text = Platform::UnicodeText::trimmed(answer);
    const QString fence = QStringLiteral("```");
    if (text.startsWith(fence)) {
        QStringList lines = text.split(QLatin1Char('\n'));
        lines.removeFirst();
        text = lines.join(QLatin1Char('\n'));
        const qsizetype closing = text.lastIndexOf(fence);
        if (closing >= 0)
            text.truncate(closing);
    }
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    if (open >= 0 && close > open) {
        try {
            const QJsonValue parsed = Platform::Json::parse(text.mid(open, close - open + 1).toUtf8());
            if (parsed.isArray()) {
                QStringList strings;
                for (const QJsonValue& element : parsed.toArray())
                    strings.append(elementText(element));
                if (strings.size() == expectedCount)
                    return strings;
            }
        } catch (const Platform::Json::DecodingError&) {
            // Not one array: read as below.
        }
    }
    if (expectedCount == 1)
        return {trimmedQuotes(text)};
    return {};
}

QList<TranslationResult> CloudTranslationProvider::translateViaChat(const QList<TranslationRequest>& batch,
                                                                    const std::optional<QString>& source,
                                                                    const QString& target, std::stop_token stop) const
{
    const bool anthropic = std::holds_alternative<Anthropic>(m_backend);
    const QString endpoint =
        anthropic ? std::get<Anthropic>(m_backend).endpoint : std::get<OpenAICompatible>(m_backend).endpoint;
    const QString model =
        anthropic ? std::get<Anthropic>(m_backend).model : std::get<OpenAICompatible>(m_backend).model;
    const std::optional<QUrl> url = anthropic ? anthropicMessagesURL(endpoint) : chatCompletionsURL(endpoint);
    if (!url)
        failBadEndpoint();
    if (sendsKeyInClear(*url))
        failInsecureEndpoint();
    const QByteArray body =
        anthropic ? anthropicBody(batch, model, source, target) : chatBody(batch, model, source, target);

    const Platform::HttpReply reply = post(*url, body, std::move(stop));

    const QString answer = anthropic ? anthropicContent(reply.body) : chatContent(reply.body);
    const QStringList strings = parseStringArray(answer, batch.size());
    if (strings.size() != batch.size())
        failMalformed();
    QList<TranslationResult> results;
    results.reserve(batch.size());
    for (qsizetype i = 0; i < batch.size(); ++i)
        results.append({batch[i].id, batch[i].text, strings[i], source, target});
    return results;
}

}  // namespace NebrikShared
