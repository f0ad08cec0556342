// What other programs ask of the delegate: activation, opened URLs and files,
// the application's commands and the pin service.
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Pinning/PinSourceResolver.h"

#include <QPointer>
#include <functional>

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
    // Once a pin command is queued, the commands after it wait for it, so
    // that they still run in the order given.
    bool queued = false;
    const auto inOrder = [&](std::function<void()> step) {
        if (!queued)
            return step();
        QPointer<StiktoAppDelegate> weak(this);
        m_pinQueue->add({}, {}, [weak, step = std::move(step)](int) {
            if (weak)
                step();
        });
    };
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            files.append(url);
        } else if (StiktoURLCommand::isPin(url)) {
            pinCommandQueued(url);
            queued = true;
        } else if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(url)) {
            inOrder([this, command = *command] { perform(command); });
        } else {
            inOrder([this] { beep(); });
        }
    }
    if (!files.isEmpty())
        pinFiles(files);
}

void StiktoAppDelegate::pinCommand(const StiktoURLCommand& command)
{
    const auto payload = PinSourceResolver::payloadForCommand(command, L("stikto.composer.noteTitle"));
    pin(payload ? QList<PinnedContentPayload>{*payload} : QList<PinnedContentPayload>{});
}

void StiktoAppDelegate::pinCommandQueued(const QUrl& url)
{
    // Decoded, and its text judged, on a worker: a text of megabytes takes
    // passes that would hold the event loop. Each URL is a pin of its own, as
    // a pin command performed at once is.
    const QString title = L("stikto.composer.noteTitle");
    QPointer<StiktoAppDelegate> weak(this);
    m_pinQueue->add(
        {[url, title] {
            QList<PinnedContentPayload> payloads;
            if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(url))
                if (auto payload = PinSourceResolver::payloadForCommand(*command, title))
                    payloads.append(std::move(*payload));
            return payloads;
        }},
        [weak](const PinnedContentPayload& payload, int, bool) {
            if (weak)
                weak->pin({payload});
        },
        [weak](int pinned) {
            if (weak && pinned == 0)
                weak->beep();
        });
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
