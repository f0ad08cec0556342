#include "NebrikCore/Translation/TranslationLanguagePolicy.h"

#include "Platform/Text/UnicodeText.h"

namespace NebrikCore {

namespace Unicode = Platform::UnicodeText;

size_t qHash(const TranslationLanguagePair& pair, size_t seed)
{
    return qHashMulti(seed, pair.source.has_value(), pair.source.value_or(QString()), pair.target);
}

namespace TranslationLanguagePolicy {

namespace {

QString titleCased(const QString& subtag)
{
    const QString first = Unicode::prefixGraphemes(subtag, 1);
    return Unicode::uppercased(first) + Unicode::lowercased(QStringView(subtag).mid(first.size()));
}

std::optional<QString> firstMatch(const QStringList& offered, const QString& form)
{
    for (const QString& code : offered) {
        if (normalized(code) == form)
            return code;
    }
    return std::nullopt;
}

}  // namespace

Components components(const QString& code)
{
    QString dashed = code;
    dashed.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList pieces = dashed.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {Unicode::lowercased(code), std::nullopt, std::nullopt};
    Components result{Unicode::lowercased(pieces.first()), std::nullopt, std::nullopt};
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype length = Unicode::graphemeCount(pieces[i]);
        if (length == 4 && !result.script)
            result.script = titleCased(pieces[i]);
        else if ((length == 2 || length == 3) && !result.region)
            result.region = Unicode::uppercased(pieces[i]);
    }
    return result;
}

QString normalized(const QString& code)
{
    const Components c = components(code);
    return c.script ? c.language + QLatin1Char('-') + *c.script : c.language;
}

bool isSameLanguage(const QString& a, const QString& b)
{
    const Components ca = components(a);
    const Components cb = components(b);
    if (ca.language != cb.language)
        return false;
    if (ca.script && cb.script)
        return *ca.script == *cb.script;
    return true;
}

TranslationLanguagePair resolve(const std::optional<QString>& detected, const QString& target,
                                const std::optional<QString>& secondary)
{
    if (detected && isSameLanguage(*detected, target) && secondary && !isSameLanguage(*detected, *secondary))
        return {detected, *secondary};
    return {detected, target};
}

TranslationLanguagePair resolveExplicit(const std::optional<QString>& detected, const QString& explicitTarget)
{
    if (detected && isSameLanguage(*detected, explicitTarget))
        return {std::nullopt, explicitTarget};
    return {detected, explicitTarget};
}

bool isIdentity(const std::optional<QString>& detected, const QString& target)
{
    return detected && !detected->isEmpty() && isSameLanguage(*detected, target);
}

std::optional<QString> offeredLanguage(const QString& wanted, const QStringList& offered)
{
    if (offered.isEmpty())
        return std::nullopt;
    if (std::optional<QString> exact = firstMatch(offered, normalized(wanted)))
        return exact;
    const Components c = components(wanted);
    if (c.language == u"zh" && !c.script) {
        const bool traditional = c.region && (*c.region == u"TW" || *c.region == u"HK" || *c.region == u"MO");
        if (std::optional<QString> chinese =
                firstMatch(offered, traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans")))
            return chinese;
    }
    for (const QString& code : offered) {
        if (isSameLanguage(code, wanted))
            return code;
    }
    return std::nullopt;
}

QString defaultTarget(const QStringList& preferredLanguages, const QStringList& offered, const QString& appLanguage)
{
    for (const QString& preferred : preferredLanguages) {
        if (std::optional<QString> match = offeredLanguage(preferred, offered))
            return *match;
    }
    return defaultTarget(appLanguage);
}

QString defaultTarget(const QString& appLanguage)
{
    return appLanguage == u"zh" ? QStringLiteral("zh-Hans") : appLanguage;
}

std::optional<QString> defaultSecondary(const QString& target, const QStringList& preferredLanguages,
                                        const QStringList& offered)
{
    for (const QString& preferred : preferredLanguages) {
        if (isSameLanguage(preferred, target))
            continue;
        if (std::optional<QString> match = offeredLanguage(preferred, offered))
            return match;
    }
    const QString english = QStringLiteral("en");
    if (isSameLanguage(target, english))
        return std::nullopt;
    return offeredLanguage(english, offered);
}

TargetAndSecondary promotingTarget(const QString& code, const QString& target, const std::optional<QString>& secondary)
{
    const QString newTarget = normalized(code);
    if (!secondary || !isSameLanguage(newTarget, *secondary))
        return {newTarget, secondary};
    return {newTarget, target};
}

}  // namespace TranslationLanguagePolicy

}  // namespace NebrikCore
