#include "StiktoApp/AppLifecycle/LaunchArguments.h"

#include "Platform/Files/LocalFileURL.h"
#include "StiktoApp/AppLifecycle/ApplicationRequest.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"

#include <QRegularExpression>
#include <QUrl>

namespace StiktoApp::LaunchArguments {

namespace {

// The toolkit's options that take the next argument as their value.
bool takesValue(QString option)
{
    if (option.startsWith(QLatin1String("--")))
        option.remove(0, 1);
    static const QStringList withValue = {
        QStringLiteral("-platform"),
        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),
        QStringLiteral("-qwindowgeometry"),
        QStringLiteral("-geometry"),
        QStringLiteral("-qwindowicon"),
        QStringLiteral("-icon"),
        QStringLiteral("-qwindowtitle"),
        QStringLiteral("-title"),
        QStringLiteral("-session"),
        QStringLiteral("-display"),
        QStringLiteral("-name"),
        QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),
    };
    return withValue.contains(option);
}

// The toolkit's options that stand alone.
bool isFlag(QString option)
{
    if (option.startsWith(QLatin1String("--")))
        option.remove(0, 1);
    static const QStringList flags = {
        QStringLiteral("-reverse"), QStringLiteral("-nograb"),      QStringLiteral("-dograb"),
        QStringLiteral("-sync"),    QStringLiteral("-widgetcount"), QStringLiteral("-testability"),
    };
    return flags.contains(option) || option.startsWith(QLatin1String("-qmljsdebugger="));
}

QString schemeOf(const QString& argument)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(argument);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool isWebAddress(const QString& argument)
{
    const QString name = schemeOf(argument);
    if (name.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    const QUrl url(argument);
    return url.isValid() && !url.host().isEmpty();
}

bool isURL(const QString& argument)
{
    const QString name = schemeOf(argument);
    return !name.isEmpty() &&
           (StiktoURLCommand::isCommandScheme(name) || name.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0);
}

}  // namespace

QStringList uris(const QStringList& arguments, const QString& workingFolder)
{
    return parse(arguments, workingFolder).uris;
}

Parsed parse(const QStringList& arguments, const QString& workingFolder)
{
    Parsed parsed;
    QStringList& out = parsed.uris;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && argument.startsWith(u'-')) {
            if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
                parsed.helpAsked = true;
            else if (argument == QLatin1String("-v") || argument == QLatin1String("--version"))
                parsed.versionAsked = true;
            else if (takesValue(argument))
                ++i;
            else if (!isFlag(argument))
                parsed.unknownOptions << argument;
            continue;
        }
        if (argument.isEmpty())
            continue;
        if (isURL(argument)) {
            // Judged by its command word alone: a pin's query may be megabytes long.
            const QUrl url(argument);
            if (StiktoURLCommand::isCommandScheme(url.scheme()) && !StiktoURLCommand::describe(url))
                parsed.unknownCommands << argument;
            out << argument;
            continue;
        }
        if (isWebAddress(argument)) {
            out << QStringLiteral("stikto://pin?url=") + QString::fromLatin1(QUrl::toPercentEncoding(argument));
            continue;
        }
        // Absolute as the system means it: Qt would take ":x" for a resource path.
        const QString path = argument.startsWith(u'/') ? argument : workingFolder + u'/' + argument;
        out << Platform::LocalFileURL::fromPath(path).toString(QUrl::FullyEncoded);
    }
    return parsed;
}

Checked checkFiles(const QStringList& uris, bool logs)
{
    Checked checked;
    for (const QString& uri : uris) {
        if (const std::optional<QUrl> file = ApplicationRequests::localFileURL(uri))
            if (const std::optional<RequestReason> why = RequestReasons::fileRefusal(file->toLocalFile(), logs)) {
                checked.refused.append(*why);
                continue;
            }
        checked.taken.append(uri);
    }
    return checked;
}

}  // namespace StiktoApp::LaunchArguments
