// What other programs ask of the delegate: activation, opened URLs and files,
// the application's commands and the pin service.
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/AppLifecycle/AppServices.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Pinning/PinSourceResolver.h"

#include <QPointer>
#include <functional>
#include <utility>

namespace StiktoApp {

using NebrikShared::L;
using NebrikShared::PinnedContentPayload;

void StiktoAppDelegate::activate()
{
    showMainWindow();
}

namespace {

RequestFailure notKept(const QString& reason)
{
    return {RequestFailure::Kind::notKept, L("stikto.service.notKept", reason)};
}

}  // namespace

std::optional<RequestFailure> StiktoAppDelegate::open(const QList<QUrl>& urls)
{
    // What is to be pinned is kept on disk before the caller hears that it was
    // accepted: whatever ends the program, the next start pins it.
    QList<PendingPins::Item> accepted;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            accepted.append({{}, PendingPins::Item::Kind::file, url.toLocalFile()});
        else if (StiktoURLCommand::isPin(url))
            accepted.append({{}, PendingPins::Item::Kind::url, url.toString(QUrl::FullyEncoded)});
    }
    // Not kept, not accepted: the caller is told, and no part of the call runs.
    if (!accepted.isEmpty()) {
        QString reason;
        std::optional<QList<PendingPins::Item>> kept = m_pending->accept(std::move(accepted), &reason);
        if (!kept)
            return notKept(reason);
        accepted = std::move(*kept);
    }
    QList<PendingPins::Item> files;
    qsizetype next = 0;
    // While pins of this call or an earlier one are queued, the commands after
    // them wait for them, so that they still run in the order given.
    bool queued = !m_pinQueue->isIdle();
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
            files.append(accepted[next++]);
        } else if (StiktoURLCommand::isPin(url)) {
            // Each URL is a pin of its own, as a pin command performed at once is.
            pinAccepted({accepted[next++]}, true);
            queued = true;
        } else if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(url)) {
            inOrder([this, command = *command] { perform(command); });
        } else {
            inOrder([this] { beep(); });
        }
    }
    if (!files.isEmpty())
        pinAccepted(files, false);
    return std::nullopt;
}

void StiktoAppDelegate::pinCommand(const StiktoURLCommand& command)
{
    const auto payload = PinSourceResolver::payloadForCommand(command, L("stikto.composer.noteTitle"));
    pin(payload ? QList<PinnedContentPayload>{*payload} : QList<PinnedContentPayload>{});
}

PinQueue::Resolve StiktoAppDelegate::resolverFor(const PendingPins::Item& item)
{
    // Decoded, and a text judged, on a worker: a text of megabytes takes
    // passes that would hold the event loop.
    switch (item.kind) {
    case PendingPins::Item::Kind::url:
        return [url = QUrl(item.value), title = L("stikto.composer.noteTitle")] {
            QList<PinnedContentPayload> payloads;
            if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(url))
                if (auto payload = PinSourceResolver::payloadForCommand(*command, title))
                    payloads.append(std::move(*payload));
            return payloads;
        };
    case PendingPins::Item::Kind::file:
        return [path = item.value] {
            QList<PinnedContentPayload> payloads;
            if (auto payload = PinSourceResolver::payloadForFile(path))
                payloads.append(std::move(*payload));
            return payloads;
        };
    case PendingPins::Item::Kind::text:
        return [text = item.value] {
            return PinSourceResolver::payloads(
                NebrikCore::Representations{{NebrikCore::UTI::plainText, text.toUtf8()}});
        };
    }
    return {};
}

void StiktoAppDelegate::pinAccepted(const QList<PendingPins::Item>& items, bool eachAlone)
{
    QList<PinQueue::Resolve> resolves;
    QList<QUuid> ids;
    for (const PendingPins::Item& item : items) {
        resolves.append(resolverFor(item));
        ids.append(item.id);
    }
    QPointer<StiktoAppDelegate> weak(this);
    const auto itemDone = [weak, ids](qsizetype item, int pinned) {
        if (!weak || item < 0 || item >= ids.size())
            return;
        if (pinned > 0) {
            weak->m_pending->pinned(ids[item]);
            return;
        }
        // Those that gave nothing leave with one write per turn of the event
        // loop, however many fail in a row.
        weak->m_nothingPinned.append(ids[item]);
        if (weak->m_nothingPinned.size() == 1)
            weak->m_services.scheduler().after(0, [weak] {
                if (weak)
                    weak->m_pending->nothingPinned(std::exchange(weak->m_nothingPinned, {}));
            });
    };
    const auto finished = [weak](int pinned) {
        if (weak && pinned == 0)
            weak->beep();
    };
    if (eachAlone) {
        // A pin of its own, as a pin command performed at once is.
        // Each takes the keyboard, but not while many more wait behind it: a
        // burst of thousands would change the active window at every sticker,
        // and each change costs the more the more stickers there are.
        m_pinQueue->add(
            resolves,
            [weak](const PinnedContentPayload& payload, int, bool) {
                if (weak)
                    weak->pinCascaded(payload, 0, weak->m_pinQueue->waitingAfter() < keyboardBurst, 0);
            },
            finished, itemDone);
        return;
    }
    m_pinQueue->add(
        resolves,
        [weak](const PinnedContentPayload& payload, int index, bool isLast) {
            if (weak)
                weak->pinCascaded(payload, index, isLast, 0);
        },
        finished, itemDone);
}

void StiktoAppDelegate::pinWhatWasAccepted()
{
    // Once: the items it answers stay in the journal until they are pinned.
    if (!m_pending || m_resumed)
        return;
    m_resumed = true;
    if (!m_pendingLoaded) {
        m_pendingLoaded = true;
        m_pending->load();
    }
    // The board as read names the pins it already holds; the others come
    // back in the order they were accepted, each as it was first pinned.
    const QList<PendingPins::Item> again = m_pending->resume(m_board->board().acceptedPinsAsRead());
    QList<PendingPins::Item> files;
    for (const PendingPins::Item& item : again) {
        if (item.kind == PendingPins::Item::Kind::file) {
            files.append(item);
            continue;
        }
        if (!files.isEmpty())
            pinAccepted(std::exchange(files, {}), false);
        pinAccepted({item}, true);
    }
    if (!files.isEmpty())
        pinAccepted(files, false);
}

void StiktoAppDelegate::perform(ApplicationCommand action)
{
    // After the pins asked for before it, as a command of an Open waits for
    // them; a quit does not wait: what is not pinned yet is kept on disk.
    if (action == ApplicationCommand::quit || m_pinQueue->isIdle())
        return perform(action, Origin::outsideRequest);
    QPointer<StiktoAppDelegate> weak(this);
    m_pinQueue->add({}, {}, [weak, action](int) {
        if (weak)
            weak->perform(action, Origin::outsideRequest);
    });
}

std::optional<RequestFailure> StiktoAppDelegate::pin(const PinServiceRequest& request)
{
    NebrikCore::Representations content;
    QList<PendingPins::Item> accepted;
    if (const auto* text = std::get_if<QString>(&request.content)) {
        content.append({NebrikCore::UTI::plainText, text->toUtf8()});
        accepted.append({{}, PendingPins::Item::Kind::text, *text});
    } else {
        for (const QUrl& url : std::get<QList<QUrl>>(request.content)) {
            content.append({NebrikCore::UTI::fileURL, url.toEncoded()});
            accepted.append({{}, PendingPins::Item::Kind::file, url.toLocalFile()});
        }
    }
    // The caller learns whether anything can be pinned: judged now.
    const QList<PinnedContentPayload> payloads = PinSourceResolver::payloads(content);
    if (payloads.isEmpty())
        return RequestFailure{RequestFailure::Kind::nothingToPin, L("stikto.service.nothing")};
    // Kept on disk, then pinned after what was asked for before.
    QString reason;
    const std::optional<QList<PendingPins::Item>> kept = m_pending->accept(std::move(accepted), &reason);
    if (!kept)
        return notKept(reason);
    QList<QUuid> ids;
    for (const PendingPins::Item& item : *kept)
        ids.append(item.id);
    // Resolved already: pinned all at once in their turn, so that no save
    // can hold some of them while the journal still names them all.
    QPointer<StiktoAppDelegate> weak(this);
    m_pinQueue->add({}, {}, [weak, payloads, ids](int) {
        if (!weak)
            return;
        weak->pin(payloads);
        for (const QUuid& id : ids)
            weak->m_pending->pinned(id);
    });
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
