// What other programs ask of the delegate: activation, opened URLs and files,
// the application's commands and the pin service.
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Pinning/PinSourceResolver.h"

namespace StiktoApp {

using NebrikShared::L;
using NebrikShared::PinnedContentPayload;

void StiktoAppDelegate::activate()
{
    showMainWindow();
}

void StiktoAppDelegate::open(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            files.append(url);
        } else if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(url)) {
            perform(*command);
        } else {
            beep();
        }
    }
    if (!files.isEmpty())
        pinFiles(files);
}

void StiktoAppDelegate::perform(ApplicationCommand action)
{
    perform(action, Origin::outsideRequest);
}

std::optional<QString> StiktoAppDelegate::pin(const PinServiceRequest& request)
{
    NebrikCore::Representations content;
    if (const auto* text = std::get_if<QString>(&request.content)) {
        content.append({NebrikCore::UTI::plainText, text->toUtf8()});
    } else {
        for (const QUrl& url : std::get<QList<QUrl>>(request.content))
            content.append({NebrikCore::UTI::fileURL, url.toEncoded()});
    }
    const QList<PinnedContentPayload> payloads = PinSourceResolver::payloads(content);
    if (payloads.isEmpty())
        return L("stikto.service.nothing");
    pin(payloads);
    return std::nullopt;
}

void StiktoAppDelegate::beep()
{
    if (m_environment.beep)
        m_environment.beep();
}

void StiktoAppDelegate::interfaceChanged()
{
    rebuildStatusMenu();
    if (m_mainWindow)
        m_mainWindow->contentDidChange();
}

void StiktoAppDelegate::notAvailableYet(const QString& what)
{
    qCDebug(lcApp).noquote() << what << "is not available yet";
}

}  // namespace StiktoApp
