// DeepL: one request per batch of up to fifty texts, the language codes as
// DeepL spells them, and one translation per text in the reply.
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikShared/Shared/Translation/CloudTranslationFailure.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"
#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>
#include <QJsonObject>

namespace NebrikShared {

namespace {

using NebrikCore::TranslationError;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using namespace CloudTranslationFailure;

}  // namespace

QString CloudTranslationProvider::deepLCode(const QString& code, bool isTarget)
{
    const QString normalized = NebrikCore::TranslationLanguagePolicy::normalized(code);
    const QString lower = normalized.toLower();
    if (lower == QLatin1String("zh-hans") || lower == QLatin1String("zh"))
        return isTarget ? QStringLiteral("ZH-HANS") : QStringLiteral("ZH");
    if (lower == QLatin1String("zh-hant"))
        return isTarget ? QStringLiteral("ZH-HANT") : QStringLiteral("ZH");
    if (lower == QLatin1String("en"))
        return isTarget ? QStringLiteral("EN-US") : QStringLiteral("EN");
    if (lower == QLatin1String("pt"))
        return isTarget ? QStringLiteral("PT-BR") : QStringLiteral("PT");
    return normalized.toUpper();
}

QList<TranslationResult> CloudTranslationProvider::deepLResults(const QByteArray& body,
                                                                const QList<TranslationRequest>& batch,
                                                                const std::optional<QString>& source,
                                                                const QString& target)
{
    QJsonValue parsed;
    try {
        parsed = Platform::Json::parse(body);
    } catch (const Platform::Json::DecodingError&) {
        // Reported below as malformed.
    }
    const QJsonValue translations = parsed.toObject().value(QLatin1String("translations"));
    const QJsonArray entries = translations.toArray();
    bool objects = translations.isArray() && entries.size() == batch.size();
    for (const QJsonValue& entry : entries)
        objects = objects && entry.isObject();
    if (!parsed.isObject() || !objects)
        failMalformed();

    QList<TranslationResult> results;
    results.reserve(batch.size());
    for (qsizetype i = 0; i < batch.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();
        const QJsonValue text = entry.value(QLatin1String("text"));
        const QJsonValue detected = entry.value(QLatin1String("detected_source_language"));
        std::optional<QString> language = source;
        if (!language && detected.isString())
            language = detected.toString().toLower();
        results.append(
            {batch[i].id, batch[i].text, text.isString() ? text.toString() : batch[i].text, language, target});
    }
    return results;
}

QList<TranslationResult> CloudTranslationProvider::translateViaDeepL(const QList<TranslationRequest>& batch,
                                                                     const std::optional<QString>& source,
                                                                     const QString& target, std::stop_token stop) const
{
    const bool free = std::get<DeepL>(m_backend).usesFreeAPI;
    QUrl url = m_services.deepLBaseURL.value_or(
        QUrl(QStringLiteral("https://") + (free ? deepLFreeHost : deepLProHost), QUrl::StrictMode));
    url.setPath(QStringLiteral("/v2/translate"));
    if (!url.isValid())
        failBadEndpoint();
    if (sendsKeyInClear(url))
        failInsecureEndpoint();

    QJsonArray texts;
    for (const TranslationRequest& request : batch)
        texts.append(request.text);
    QJsonObject object{{QLatin1String("text"), texts}, {QLatin1String("target_lang"), deepLCode(target, true)}};
    if (source)
        object.insert(QLatin1String("source_lang"), deepLCode(*source, false));
    const QByteArray body = Platform::Json::write(object);

    const Platform::HttpReply reply = post(url, body, std::move(stop));
    return deepLResults(reply.body, batch, source, target);
}

}  // namespace NebrikShared
