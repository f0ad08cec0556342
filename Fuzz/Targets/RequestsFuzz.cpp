// What other programs ask of the running application. Typed records name the
// channel: "open" (one URI of a D-Bus Open call per record), "pin" (the pin
// action's text), "pin-files" (its file URIs, one per line), "action" (an action
// name), "url" (a stikto: URL command) and "args" (the program's arguments, one
// per line, after "--").
#include "StiktoApp/AppLifecycle/ApplicationRequest.h"
#include "StiktoApp/AppLifecycle/LaunchArguments.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <QDir>
#include <QUrl>
#include <QVariantList>

namespace Fuzz {

using namespace StiktoApp;

namespace {

// A file the application may open: a local file URL with an absolute path
// without NUL.
bool isUsableFile(const QUrl& url)
{
    const QString path = url.toLocalFile();
    return url.isLocalFile() && path.startsWith(u'/') && !path.contains(QChar(0));
}

void checkCommand(const QUrl& url)
{
    const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(url);
    if (!command)
        return;
    if (const auto* text = command->as<StiktoURLCommand::PinText>())
        require(!text->text.isEmpty(), "a pinned text is never empty");
    if (const auto* page = command->as<StiktoURLCommand::PinWebPage>()) {
        const QString scheme = page->url.scheme();
        require((scheme == u"http" || scheme == u"https") && !page->url.host().isEmpty(),
                "a pinned web page is an http or https URL with a host");
    }
}

// A request's line in the launch log names no text, path or URL.
void checkRequest(const ParsedRequest& parsed)
{
    if (!parsed.request)
        return;
    require(!parsed.request->description().contains(u'/'), "a request's description names no path or URL");
    if (const auto* open = std::get_if<ApplicationRequest::Open>(&parsed.request->value)) {
        for (const QUrl& url : open->urls) {
            require(StiktoURLCommand::isCommandScheme(url.scheme()) || isUsableFile(url),
                    "Open passes only command URLs and usable files");
            checkCommand(url);
        }
    }
    if (const auto* pin = std::get_if<ApplicationRequest::Pin>(&parsed.request->value))
        if (const auto* files = std::get_if<QList<QUrl>>(&pin->request.content))
            for (const QUrl& url : *files)
                require(isUsableFile(url), "the pin service passes only usable files");
}

// Each argument after "--" becomes one URI: a URL of the application's schemes
// or a file URL as given, anything else the file URL of the path it names.
void checkArguments(const QStringList& lines)
{
    const QString workingFolder = QStringLiteral("/home/ana/work");
    QStringList arguments{QStringLiteral("--")};
    QStringList given;
    for (const QString& line : lines) {
        arguments << line;
        if (!line.isEmpty())
            given << line;
    }
    const QStringList uris = LaunchArguments::uris(arguments, workingFolder);
    require(uris.size() == given.size(), "every argument after \"--\" is one URI");
    if (uris.size() != given.size())
        return;
    for (qsizetype i = 0; i < uris.size(); ++i) {
        if (uris[i] == given[i] || given[i].contains(QChar(0)))
            continue;
        const QString path = QDir::isAbsolutePath(given[i]) ? given[i] : workingFolder + u'/' + given[i];
        const std::optional<QUrl> file = ApplicationRequests::localFileURL(uris[i]);
        require(file && file->toLocalFile() == path, "a path argument reaches Open as the same path");
    }
    checkRequest(ApplicationRequests::open(uris));
}

}  // namespace

int fuzzRequests(const std::uint8_t* data, std::size_t size)
{
    QStringList openURIs;
    for (const TypedRecord& record : typedRecords(bytes(data, size))) {
        const QString text = QString::fromUtf8(record.data);
        if (record.type == u"open") {
            openURIs << text;
        } else if (record.type == u"pin") {
            checkRequest(ApplicationRequests::action(ApplicationRequests::pinActionName, {text}));
        } else if (record.type == u"pin-files") {
            checkRequest(ApplicationRequests::action(ApplicationRequests::pinActionName,
                                                     {text.split(u'\n', Qt::SkipEmptyParts)}));
        } else if (record.type == u"action") {
            checkRequest(ApplicationRequests::action(text, {}));
        } else if (record.type == u"url") {
            checkCommand(QUrl(text));
            checkCommand(QUrl(text, QUrl::StrictMode));
        } else if (record.type == u"args") {
            checkArguments(text.split(u'\n'));
        }
    }
    if (!openURIs.isEmpty())
        checkRequest(ApplicationRequests::open(openURIs));
    return 0;
}

}  // namespace Fuzz
