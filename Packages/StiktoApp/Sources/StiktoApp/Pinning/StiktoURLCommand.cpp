#include "StiktoApp/Pinning/StiktoURLCommand.h"

#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "StiktoApp/RawEnum.h"

#include <QList>
#include <QStringView>

namespace StiktoApp {

namespace {

struct QueryItem {
    QString name;
    std::optional<QString> value;  // absent without "=", or when it is not valid UTF-8
};

// The query's items in order, names and values percent-decoded. An item whose
// name cannot be decoded matches no name.
QList<QueryItem> queryItems(const QUrl& url)
{
    QList<QueryItem> items;
    if (!url.hasQuery())
        return items;
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView part : QStringView(query).split(u'&')) {
        const qsizetype equals = part.indexOf(u'=');
        const QStringView rawName = equals < 0 ? part : part.left(equals);
        const std::optional<QString> name = NebrikCore::FileURLPathDecoder::removingPercentEncoding(rawName);
        if (!name)
            continue;
        QueryItem item{*name, std::nullopt};
        if (equals >= 0)
            item.value = NebrikCore::FileURLPathDecoder::removingPercentEncoding(part.mid(equals + 1));
        items.append(item);
    }
    return items;
}

// The value of the first item of that name, when it has one that is not empty.
std::optional<QString> countingValue(const QList<QueryItem>& items, const QString& name)
{
    for (const QueryItem& item : items) {
        if (item.name != name)
            continue;
        if (item.value && !item.value->isEmpty())
            return item.value;
        return std::nullopt;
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
    if (word == QLatin1String("pin"))
        return pinCommand(queryItems(url));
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
    if (word == QLatin1String("group"))
        return groupCommand(queryItems(url));
    return std::nullopt;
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
