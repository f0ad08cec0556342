#include "StiktoApp/Pinning/StiktoURLCommand.h"

#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "StiktoApp/RawEnum.h"

#include <QList>
#include <QStringView>

namespace StiktoApp {

namespace {

// The longest name any command reads, "ungrouped"; escaped, a name takes at
// most three times its characters.
constexpr qsizetype longestEscapedName = 3 * 9;

struct QueryItem {
    QString name;
    // Still percent-encoded, a view into the query; absent without "=".
    std::optional<QStringView> value;
};

// The query's items in order, names percent-decoded. An item whose name
// cannot be decoded, or that is too long to be any name a command reads,
// matches no name. Values are left encoded: only the one that decides is
// decoded, so a text of megabytes is decoded once. The views point into `query`.
QList<QueryItem> queryItems(QStringView query)
{
    QList<QueryItem> items;
    if (query.isEmpty())
        return items;
    qsizetype start = 0;
    while (start <= query.size()) {
        qsizetype end = query.indexOf(u'&', start);
        if (end < 0)
            end = query.size();
        const QStringView part = query.sliced(start, end - start);
        start = end + 1;
        const qsizetype equals = part.indexOf(u'=');
        const QStringView rawName = equals < 0 ? part : part.left(equals);
        if (rawName.size() > longestEscapedName)
            continue;
        const std::optional<QString> name = NebrikCore::FileURLPathDecoder::removingPercentEncoding(rawName);
        if (!name)
            continue;
        items.append({*name, equals < 0 ? std::nullopt : std::optional<QStringView>(part.sliced(equals + 1))});
    }
    return items;
}

// The value of the first item of that name, decoded, when it has one that is
// not empty (decoding keeps a value that is not empty so); nothing when it
// does not decode as UTF-8.
std::optional<QString> countingValue(const QList<QueryItem>& items, const QString& name)
{
    for (const QueryItem& item : items) {
        if (item.name != name)
            continue;
        if (!item.value || item.value->isEmpty())
            return std::nullopt;
        return NebrikCore::FileURLPathDecoder::removingPercentEncoding(*item.value);
    }
    return std::nullopt;
}

bool hasItem(const QList<QueryItem>& items, const QString& name)
{
    for (const QueryItem& item : items)
        if (item.name == name)
            return true;
    return false;
}

QString commandWord(const QUrl& url)
{
    const QString host = url.host();
    if (!host.isEmpty())
        return host.toLower();
    QString path = url.path();
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.toLower();
}

std::optional<StiktoURLCommand> pinCommand(const QList<QueryItem>& items)
{
    if (const std::optional<QString> address = countingValue(items, QStringLiteral("url"))) {
        const QUrl page(*address, QUrl::StrictMode);
        const QString scheme = page.scheme().toLower();
        if (page.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
            !page.host().isEmpty())
            return StiktoURLCommand::pinWebPage(page);
        // A bad address is refused as a whole; the text is not a fallback for it.
        return std::nullopt;
    }
    if (const std::optional<QString> text = countingValue(items, QStringLiteral("text")))
        return StiktoURLCommand::pinText(*text);
    return std::nullopt;
}

std::optional<StiktoURLCommand> groupCommand(const QList<QueryItem>& items)
{
    if (const std::optional<QString> name = countingValue(items, QStringLiteral("name")))
        return StiktoURLCommand::switchGroup(*name);
    if (hasItem(items, QStringLiteral("ungrouped")))
        return StiktoURLCommand::switchGroup(std::nullopt);
    return std::nullopt;
}

}  // namespace

bool StiktoURLCommand::isCommandScheme(const QString& scheme)
{
    const QString lower = scheme.toLower();
    return lower == QLatin1String("stikto") || lower == QLatin1String("stikto-local");
}

std::optional<StiktoURLCommand> StiktoURLCommand::parse(const QUrl& url)
{
    if (!url.isValid() || !isCommandScheme(url.scheme()))
        return std::nullopt;
    using Section = StiktoMainModel::Section;
    const QString word = commandWord(url);
    if (word == QLatin1String("pin")) {
        const QString query = url.query(QUrl::FullyEncoded);
        return pinCommand(queryItems(query));
    }
    if (word == QLatin1String("clipboard"))
        return pinClipboard();
    if (word == QLatin1String("new"))
        return compose();
    if (word == QLatin1String("toggle"))
        return toggleAll();
    if (word == QLatin1String("reopen"))
        return reopenClosed();
    if (word == QLatin1String("open"))
        return showMainWindow(Section::desktop);
    if (const std::optional<Section> section = fromRaw<Section>(word))
        return showMainWindow(*section);
    if (word == QLatin1String("group")) {
        const QString query = url.query(QUrl::FullyEncoded);
        return groupCommand(queryItems(query));
    }
    return std::nullopt;
}

std::optional<QString> StiktoURLCommand::describe(const QUrl& url)
{
    if (!url.isValid() || !isCommandScheme(url.scheme()))
        return std::nullopt;
    const QString word = commandWord(url);
    if (word == QLatin1String("pin"))
        return word;
    const std::optional<StiktoURLCommand> command = parse(url);
    return command ? std::optional<QString>(command->caseName()) : std::nullopt;
}

bool StiktoURLCommand::isPin(const QUrl& url)
{
    return url.isValid() && isCommandScheme(url.scheme()) && commandWord(url) == QLatin1String("pin");
}

QString StiktoURLCommand::caseName() const
{
    struct Name {
        QString operator()(const PinWebPage&) const { return QStringLiteral("pinWebPage"); }
        QString operator()(const PinText&) const { return QStringLiteral("pinText"); }
        QString operator()(const ShowMainWindow&) const { return QStringLiteral("showMainWindow"); }
        QString operator()(const SwitchGroup&) const { return QStringLiteral("switchGroup"); }
        QString operator()(const PinClipboard&) const { return QStringLiteral("pinClipboard"); }
        QString operator()(const Compose&) const { return QStringLiteral("compose"); }
        QString operator()(const ToggleAll&) const { return QStringLiteral("toggleAll"); }
        QString operator()(const ReopenClosed&) const { return QStringLiteral("reopenClosed"); }
    };
    return std::visit(Name{}, value);
}

}  // namespace StiktoApp
