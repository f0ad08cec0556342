#include "StiktoApp/AppLifecycle/LaunchArguments.h"

#include "Platform/Files/LocalFileURL.h"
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

bool isURL(const QString& argument)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(argument);
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1);
    return StiktoURLCommand::isCommandScheme(name) || name.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QStringList uris(const QStringList& arguments, const QString& workingFolder)
{
    QStringList out;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && argument.startsWith(u'-')) {
            if (takesValue(argument))
                ++i;
            continue;
        }
        if (argument.isEmpty())
            continue;
        if (isURL(argument)) {
            out << argument;
            continue;
        }
        // Absolute as the system means it: Qt would take ":x" for a resource path.
        const QString path = argument.startsWith(u'/') ? argument : workingFolder + u'/' + argument;
        out << Platform::LocalFileURL::fromPath(path).toString(QUrl::FullyEncoded);
    }
    return out;
}

}  // namespace StiktoApp::LaunchArguments
