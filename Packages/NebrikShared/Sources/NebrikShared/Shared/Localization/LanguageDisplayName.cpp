#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Locale/LocaleNames.h"
#include "Platform/Text/UnicodeText.h"

#include <QStringList>

namespace NebrikShared {

namespace LanguageDisplayName {

namespace {

QStringList pieces(const QString& code)
{
    return code.split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

// A script subtag is any later piece of exactly four characters (Hans, Latn).
bool hasScriptSubtag(const QStringList& parts)
{
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() == 4)
            return true;
    return false;
}

QString sentenceCased(const QString& text, const QString& locale)
{
    if (text.isEmpty())
        return text;
    const QString first = Platform::UnicodeText::prefixGraphemes(text, 1);
    return Platform::UnicodeText::uppercased(first, locale) + QStringView(text).mid(first.size());
}

}  // namespace

QString uiLocale()
{
    return NebrikShared::code(resolved(interfaceLanguage()));
}

QString of(const QString& code)
{
    return of(code, uiLocale());
}

QString of(const QString& code, const QString& locale)
{
    const QStringList parts = pieces(code);
    if (hasScriptSubtag(parts))
        if (const std::optional<QString> name =
                Platform::LocaleNames::identifierName(parts.join(QLatin1Char('-')), locale))
            return sentenceCased(*name, locale);
    const QString language = parts.isEmpty() ? code : parts.first();
    if (const std::optional<QString> name = Platform::LocaleNames::languageName(language, locale))
        return sentenceCased(*name, locale);
    return code;
}

QString pair(const std::optional<QString>& source, const QString& target)
{
    return (source ? of(*source) : QStringLiteral("?")) + QStringLiteral(" \u2192 ") + of(target);
}

}  // namespace LanguageDisplayName

}  // namespace NebrikShared
