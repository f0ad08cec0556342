#include "Platform/Applications/DesktopEntry.h"

#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace Platform {

namespace {

// Unescapes a string value: \s \n \t \r \\ (other escapes are kept as they are).
QString unescapeValue(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\' || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case 's': out.append(u' '); break;
        case 'n': out.append(u'\n'); break;
        case 't': out.append(u'\t'); break;
        case 'r': out.append(u'\r'); break;
        case '\\': out.append(u'\\'); break;
        default: out.append(u'\\'); out.append(next);
        }
    }
    return out;
}

bool isTrue(const QString& value)
{
    return value.trimmed() == QLatin1String("true");
}

// Locale keys to try for Name[...], most specific first: lang_COUNTRY, lang.
QStringList localeSuffixes()
{
    QStringList suffixes;
    const QString name = QLocale().name();  // "de_DE"
    if (!name.isEmpty() && name != QLatin1String("C")) {
        suffixes << name;
        const qsizetype underscore = name.indexOf(u'_');
        if (underscore > 0)
            suffixes << name.left(underscore);
    }
    return suffixes;
}

}  // namespace

QStringList applicationFolders()
{
    QStringList folders;
    folders << StandardFolders::dataHome() + QStringLiteral("/applications");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.trimmed().isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        const QString folder = QDir::cleanPath(dir) + QStringLiteral("/applications");
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

std::optional<QString> DesktopEntry::displayName() const
{
    if (localizedName && !localizedName->trimmed().isEmpty())
        return *localizedName;
    if (!name.trimmed().isEmpty())
        return name;
    return std::nullopt;
}

QString DesktopEntry::idForPath(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString relative;
    for (const QString& folder : applicationFolders()) {
        const QString prefix = QDir::cleanPath(folder) + u'/';
        if (clean.startsWith(prefix)) {
            relative = clean.mid(prefix.size());
            break;
        }
    }
    if (relative.isEmpty())
        relative = QFileInfo(clean).fileName();
    relative.replace(u'/', u'-');
    if (relative.endsWith(QLatin1String(".desktop")))
        relative.chop(int(sizeof(".desktop") - 1));
    return relative;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, const std::optional<QString>& id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Desktop files are small; a huge file is not one.
    if (file.size() > 1024 * 1024)
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());

    DesktopEntry entry;
    entry.path = path;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    const QStringList suffixes = localeSuffixes();
    int localizedRank = int(suffixes.size());
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Type"))
            entry.type = value;
        else if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key.startsWith(QLatin1String("Name[")) && key.endsWith(u']')) {
            const QString locale = key.mid(5, key.size() - 6).toString();
            // Name[de_DE@euro] counts as Name[de_DE]; the modifier is not matched.
            const QString bare = locale.section(u'@', 0, 0).section(u'.', 0, 0);
            const int rank = int(suffixes.indexOf(bare));
            if (rank >= 0 && rank < localizedRank) {
                localizedRank = rank;
                entry.localizedName = value;
            }
        } else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("NoDisplay"))
            entry.noDisplay = isTrue(value);
        else if (key == QLatin1String("Hidden"))
            entry.hidden = isTrue(value);
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            entry.autostartEnabled = value.trimmed() != QLatin1String("false");
    }
    if (!sawMainGroup)
        return std::nullopt;
    entry.id = id ? *id : idForPath(path);
    return entry;
}

QStringList DesktopEntry::execArguments(const QString& exec)
{
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool hasToken = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == u'"') {
                inQuotes = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                current.append(exec[++i]);
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
            hasToken = true;
        } else if (c == u' ' || c == u'\t') {
            if (hasToken)
                args << current;
            current.clear();
            hasToken = false;
        } else if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (code == u'%') {
                current.append(u'%');
                hasToken = true;
            }
            // Other field codes expand to files, URLs or icons at launch: dropped.
        } else {
            current.append(c);
            hasToken = true;
        }
    }
    if (hasToken)
        args << current;
    return args;
}

QString DesktopEntry::execLine(const QStringList& arguments)
{
    // Characters that make an argument need quotes, and those that need a
    // backslash inside them.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    static const QString escapedInQuotes = QStringLiteral("\"`$\\");
    QStringList quoted;
    for (const QString& argument : arguments) {
        QString out;
        const bool needsQuotes = argument.isEmpty() || std::any_of(argument.begin(), argument.end(),
                                                                   [](QChar c) { return reserved.contains(c); });
        for (const QChar c : argument) {
            if (c == u'%')
                out.append(QStringLiteral("%%"));
            else if (needsQuotes && escapedInQuotes.contains(c))
                out.append(u'\\').append(c);
            else
                out.append(c);
        }
        quoted << (needsQuotes ? u'"' + out + u'"' : out);
    }
    // The string-value level: backslashes and control characters escaped.
    QString value;
    for (const QChar c : quoted.join(u' ')) {
        switch (c.unicode()) {
        case '\\': value.append(QStringLiteral("\\\\")); break;
        case '\n': value.append(QStringLiteral("\\n")); break;
        case '\t': value.append(QStringLiteral("\\t")); break;
        case '\r': value.append(QStringLiteral("\\r")); break;
        default: value.append(c);
        }
    }
    return value;
}

}  // namespace Platform
