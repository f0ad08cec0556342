// What other programs ask of the delegate, as their router (RequestRouter)
// hands it on, and the pins an earlier run accepted, pinned again.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "StiktoApp/AppLifecycle/AppServices.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/RunEvidence.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"

#include <QPointer>
#include <utility>

namespace StiktoApp {

using NebrikShared::L;
using NebrikShared::PinnedContentPayload;
namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;

namespace {

const QString journalProgress = QStringLiteral("stikto: pinning again what was accepted");

}  // namespace

void StiktoAppDelegate::pinCommand(const StiktoURLCommand& command)
{
    const auto payload = PinSourceResolver::payloadForCommand(command, L("stikto.composer.noteTitle"));
    pin(payload ? QList<PinnedContentPayload>{*payload} : QList<PinnedContentPayload>{});
}

void StiktoAppDelegate::pinWhatWasAccepted()
{
    // Once: the items it answers stay in the journal until they are pinned.
    if (std::exchange(m_resumed, true))
        return;
    // The board as read names the pins it already holds; the others come
    // back in the order they were accepted, each as it was first pinned. One
    // whose pinning ended Stikto is set aside (PinsInFlight).
    const bool again =
        m_intake->resume(m_board->board().acceptedPinsAsRead(), RunEvidence::read(), LaunchDiagnostics::runId());
    // Told at the first start that gets this far, with what this one set aside.
    offerSetAside();
    if (!again)
        return;
    // A crash while they come back counts as one of the first seconds: the
    // next start knows to set them aside. The detail is the journal's own: a
    // picture restored meanwhile (a card clicked) ends only its own.
    m_journalPinning = true;
    LaunchDiagnostics::progress(LaunchDiagnostics::Work::journal, journalProgress);
    // Their windows are made and first drawn after the queue hands them over.
    // While the board is still coming back, the detail stays until it is.
    QPointer<StiktoAppDelegate> weak(this);
    m_pinQueue->add({}, {}, [weak](int) {
        if (!weak)
            return;
        weak->m_services.scheduler().after(1.0, [weak] {
            if (!weak)
                return;
            weak->m_journalPinning = false;
            if (!weak->m_board->board().isRestoring())
                LaunchDiagnostics::progressEnded(LaunchDiagnostics::Work::journal);
        });
    });
}

void StiktoAppDelegate::boardRestored()
{
    // The journal's pins came back while the board still did.
    if (!m_journalPinning)
        LaunchDiagnostics::progressEnded(LaunchDiagnostics::Work::journal);
    pinWhatWasAccepted();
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

void StiktoAppDelegate::makeRequestRouter()
{
    QPointer<StiktoAppDelegate> weak(this);
    RequestRouter::Ports routes;
    routes.showMainWindow = [weak] {
        if (weak)
            weak->showMainWindow();
    };
    routes.pinClipboard = [weak](ApplicationRequestHandler::Answer kept, PinQueue::Place place) {
        // Not handled once the delegate is gone: the answer's owner says so.
        if (weak)
            weak->pinClipboard(Origin::outsideRequest, 0, std::move(kept), std::move(place));
    };
    routes.performCommand = [weak](const StiktoURLCommand& command) {
        if (weak)
            weak->perform(command);
    };
    routes.performAction = [weak](ApplicationCommand action) {
        if (weak)
            weak->perform(action, Origin::outsideRequest);
    };
    routes.beep = [weak] {
        if (weak)
            weak->beep();
    };
    m_requests = std::make_unique<RequestRouter>(*m_intake, *m_pinQueue, std::move(routes));
}

}  // namespace StiktoApp
