#include "NebrikCore/Translation/TranslationProviderConfiguration.h"

#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QSet>
#include <algorithm>

namespace NebrikCore {

namespace Json = Platform::Json;

QString TranslationProviderConfiguration::titleKey(Kind kind)
{
    switch (kind) {
    case Kind::appleOnDevice: return QStringLiteral("translate.kind.apple");
    case Kind::openAICompatible: return QStringLiteral("translate.kind.openai");
    case Kind::anthropic: return QStringLiteral("translate.kind.anthropic");
    case Kind::deepL: return QStringLiteral("translate.kind.deepl");
    }
    return {};
}

const TranslationProviderConfiguration& TranslationProviderConfiguration::apple()
{
    static const TranslationProviderConfiguration entry{appleID, QString(), Kind::appleOnDevice, QString(), QString(),
                                                        true,    appleID};
    return entry;
}

bool TranslationProviderConfiguration::isComplete() const
{
    if (!needsEndpointAndModel(kind))
        return true;
    return !Platform::UnicodeText::trimmed(endpoint).isEmpty() && !Platform::UnicodeText::trimmed(model).isEmpty();
}

QString TranslationProviderConfiguration::displayName(const std::function<QString(const QString&)>& localized) const
{
    const QString trimmedName = Platform::UnicodeText::trimmed(name);
    if (!trimmedName.isEmpty())
        return trimmedName;
    return localized ? localized(titleKey(kind)) : titleKey(kind);
}

QJsonObject TranslationProviderConfiguration::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("kind"), toRaw(kind)},
                       {QStringLiteral("endpoint"), endpoint},
                       {QStringLiteral("model"), model},
                       {QStringLiteral("deepLUsesFreeAPI"), deepLUsesFreeAPI},
                       {QStringLiteral("keychainAccount"), keychainAccount}};
}

TranslationProviderConfiguration TranslationProviderConfiguration::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    return {reader.string(u"id"),
            reader.string(u"name"),
            Json::caseFromRaw<Kind>(reader.string(u"kind"), "Kind"),
            reader.string(u"endpoint"),
            reader.string(u"model"),
            reader.boolean(u"deepLUsesFreeAPI"),
            reader.string(u"keychainAccount")};
}

namespace TranslationProviderList {

QList<Configuration> normalized(const QList<Configuration>& list)
{
    QList<Configuration> result;
    QSet<QString> seen;
    for (const Configuration& entry : list) {
        const QString key = entry.isAppleOnDevice() ? Configuration::appleID : entry.id;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(key == Configuration::appleID ? Configuration::apple() : entry);
    }
    if (!seen.contains(Configuration::appleID))
        result.prepend(Configuration::apple());
    return result;
}

QList<Configuration> applyingLegacyDefault(const QList<Configuration>& list, const std::optional<QString>& selected)
{
    if (!selected)
        return list;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].id == *selected) {
            QList<Configuration> result = list;
            result.move(i, 0);
            return result;
        }
    }
    return list;
}

Configuration resolve(const std::optional<QString>& selected, const QList<Configuration>& list)
{
    if (list.isEmpty())
        return Configuration::apple();
    if (selected) {
        for (const Configuration& entry : list) {
            if (entry.id == *selected)
                return entry;
        }
    }
    return list.first();
}

QList<Configuration> moved(const QList<Configuration>& list, qsizetype from, qsizetype to)
{
    if (from < 0 || from >= list.size())
        return list;
    QList<Configuration> result = list;
    result.move(from, std::clamp<qsizetype>(to, 0, list.size() - 1));
    return result;
}

QString freshID(const QString& stem, const QList<Configuration>& existing)
{
    QSet<QString> taken;
    for (const Configuration& entry : existing)
        taken.insert(entry.id);
    if (!taken.contains(stem))
        return stem;
    for (qsizetype n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char('-') + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

}  // namespace TranslationProviderList

}  // namespace NebrikCore
