#include "Platform/Locale/PreferredLanguages.h"

#include <QByteArray>

namespace Platform::PreferredLanguages {

namespace {

QString messagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// A locale that names no language: C and POSIX, with or without a codeset.
bool isCLocale(const QString& name)
{
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX") ||
           name.startsWith(QLatin1String("C.")) || name.startsWith(QLatin1String("POSIX."));
}

// The locales under which gettext ignores LANGUAGE: plain C and POSIX (and
// none at all), whose texts must stay as they are and whose codeset is ASCII.
// C.UTF-8 is no such locale: glibc's gettext follows LANGUAGE under it.
bool ignoresLanguageList(const QString& name)
{
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX");
}

}  // namespace

QString identifierFromPosixLocale(const QString& posixName)
{
    if (isCLocale(posixName))
        return QString();
    QString name = posixName;
    const qsizetype modifier = name.indexOf(QLatin1Char('@'));
    if (modifier >= 0)
        name.truncate(modifier);
    const qsizetype codeset = name.indexOf(QLatin1Char('.'));
    if (codeset >= 0)
        name.truncate(codeset);
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    // A language subtag is letters only; anything else (a path, "UTF-8") is no language.
    const QString language = name.section(QLatin1Char('-'), 0, 0);
    if (language.isEmpty())
        return QString();
    for (QChar c : language)
        if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return QString();
    return name;
}

QStringList current()
{
    const QString messages = messagesLocale();
    if (ignoresLanguageList(messages))
        return {};
    QStringList result;
    const auto add = [&result](const QString& posixName) {
        const QString identifier = identifierFromPosixLocale(posixName);
        if (!identifier.isEmpty() && !result.contains(identifier))
            result.append(identifier);
    };
    for (const QString& entry : qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        add(entry);
    add(messages);
    return result;
}

}  // namespace Platform::PreferredLanguages
