#include "StiktoApp/AppLifecycle/ApplicationRequest.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/LocalFileURL.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"

#include <QMetaType>

namespace StiktoApp {

namespace {

// Named without reading the URL's query: the line is written on the main
// thread for every request, and a pinned text may be megabytes long.
QString describeURL(const QUrl& url)
{
    if (url.isLocalFile())
        return QStringLiteral("file");
    if (const std::optional<QString> name = StiktoURLCommand::describe(url))
        return QStringLiteral("command ") + *name;
    return QStringLiteral("no command");
}

ParsedRequest refused(const QString& key, const QVariantList& arguments = {})
{
    QList<RequestReason> reasons{{key, arguments}};
    const QString error = RequestReasons::text(reasons);
    return {std::nullopt, error, std::move(reasons)};
}

}  // namespace

QString ApplicationRequest::description() const
{
    struct Describe {
        QString operator()(const Activate&) const { return QStringLiteral("activate"); }
        QString operator()(const Open& open) const
        {
            QStringList kinds;
            for (const QUrl& url : open.urls)
                kinds << describeURL(url);
            return QStringLiteral("open: ") + kinds.join(QStringLiteral(", "));
        }
        QString operator()(const Perform& perform) const { return QStringLiteral("action ") + toRaw(perform.action); }
        QString operator()(const Pin& pin) const
        {
            if (const auto* files = std::get_if<QList<QUrl>>(&pin.request.content))
                return QStringLiteral("pin: ") + QString::number(files->size()) + QStringLiteral(" file(s)");
            return QStringLiteral("pin: text");
        }
    };
    return std::visit(Describe{}, value);
}

namespace ApplicationRequests {

std::optional<QUrl> localFileURL(const QString& uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost"))
        return std::nullopt;
    if (url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/') || path.contains(QChar(u'\0')))
        return std::nullopt;
    // "file:////x" and "file:///%2F/x" name /x, not a host and not nothing.
    return Platform::LocalFileURL::fromPath(path);
}

ParsedRequest open(const QStringList& uris)
{
    if (uris.isEmpty())
        return refused(QStringLiteral("stikto.service.openNeedsURI"));
    QList<QUrl> urls;
    for (qsizetype i = 0; i < uris.size(); ++i) {
        const QUrl url(uris[i], QUrl::StrictMode);
        if (url.isValid() && StiktoURLCommand::isCommandScheme(url.scheme())) {
            urls << url;
            continue;
        }
        if (const std::optional<QUrl> file = localFileURL(uris[i])) {
            urls << *file;
            continue;
        }
        return refused(QStringLiteral("stikto.service.uriRefused"), {qint64(i + 1)});
    }
    return {ApplicationRequest::open(urls), {}};
}

ParsedRequest action(const QString& name, const QVariantList& parameters)
{
    if (name == pinActionName) {
        if (parameters.size() != 1)
            return refused(QStringLiteral("stikto.service.pinTakesOneParameter"));
        const QVariant& parameter = parameters.first();
        if (parameter.typeId() == QMetaType::QString)
            return {ApplicationRequest::pin({parameter.toString()}), {}};
        if (parameter.typeId() != QMetaType::QStringList)
            return refused(QStringLiteral("stikto.service.pinParameterType"));
        const QStringList uris = parameter.toStringList();
        if (uris.isEmpty())
            return refused(QStringLiteral("stikto.service.pinNeedsFileURI"));
        QList<QUrl> files;
        for (qsizetype i = 0; i < uris.size(); ++i) {
            const std::optional<QUrl> file = localFileURL(uris[i]);
            if (!file)
                return refused(QStringLiteral("stikto.service.fileURIRefused"), {qint64(i + 1)});
            files << *file;
        }
        return {ApplicationRequest::pin({files}), {}};
    }
    const std::optional<ApplicationCommand> known = fromRaw<ApplicationCommand>(name);
    if (!known)
        return refused(QStringLiteral("stikto.service.unknownAction"));
    if (!parameters.isEmpty())
        return refused(QStringLiteral("stikto.service.actionTakesNoParameter"));
    return {ApplicationRequest::perform(*known), {}};
}

}  // namespace ApplicationRequests

}  // namespace StiktoApp
