// What other programs ask of the delegate: activation, opened URLs and files,
// the application's commands and the pin service.
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "StiktoApp/AppLifecycle/AppServices.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Pinning/PinSourceResolver.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

namespace StiktoApp {

using NebrikShared::L;
using NebrikShared::PinnedContentPayload;
namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;

namespace {

const QString journalProgress = QStringLiteral("stikto: pinning again what was accepted");

}  // namespace

void StiktoAppDelegate::activate()
{
    showMainWindow();
}

// The answer of a call whose clipboard is still being read: given once each
// read is done with, with the first failure; "not handled" when the program
// ends first.
struct StiktoAppDelegate::AnswerOnceRead {
    Answer answer;
    int reads = 0;
    std::optional<RequestFailure> failure;

    ~AnswerOnceRead()
    {
        if (answer)
            answer(RequestFailure{RequestFailure::Kind::notHandled,
                                  QStringLiteral("the application quit before it handled the request")});
    }
    void readDone(const std::optional<RequestFailure>& readFailure)
    {
        if (readFailure && !failure)
            failure = readFailure;
        if (--reads == 0 && answer)
            std::exchange(answer, {})(failure);
    }
};

ApplicationRequestHandler::Answer StiktoAppDelegate::whenRead(const std::shared_ptr<AnswerOnceRead>& later)
{
    if (!later)
        return {};
    return [later](const std::optional<RequestFailure>& failure) { later->readDone(failure); };
}

std::shared_ptr<StiktoAppDelegate::AnswerOnceRead> StiktoAppDelegate::answerOnceRead(int reads)
{
    if (reads == 0)
        return {};
    Answer answer = answerLater();
    if (!answer)
        return {};
    auto later = std::make_shared<AnswerOnceRead>();
    later->answer = std::move(answer);
    later->reads = reads;
    return later;
}

PinIntake::Asker StiktoAppDelegate::asker() const
{
    // The program's own start arguments are the person's: nobody else is told.
    return callerWaits() ? PinIntake::Asker::otherProgram : PinIntake::Asker::person;
}

RequestFailure StiktoAppDelegate::notKept(const PinIntake::NotKept& why)
{
    if (why.why == PinIntake::NotKept::Why::lockedOut)
        return RequestFailure::because(RequestFailure::Kind::notKept,
                                       {{QStringLiteral("stikto.service.notKeptLockedOut")}});
    if (why.why == PinIntake::NotKept::Why::noRoom)
        return RequestFailure::because(RequestFailure::Kind::notKept,
                                       {{QStringLiteral("stikto.service.notKeptNoRoom")}});
    return RequestFailure::because(RequestFailure::Kind::notKept,
                                   {{QStringLiteral("stikto.service.notKept"), {why.reason}}});
}

std::optional<RequestFailure> StiktoAppDelegate::open(const QList<QUrl>& urls)
{
    // What is to be pinned is kept on disk before the caller hears that it was
    // accepted: whatever ends the program, the next start pins it.
    QList<PendingPins::Item> accepted;
    int clipboardReads = 0;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            accepted.append({{}, PendingPins::Item::Kind::file, url.toLocalFile()});
        else if (StiktoURLCommand::isPin(url))
            accepted.append({{}, PendingPins::Item::Kind::url, url.toString(QUrl::FullyEncoded)});
        else if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(url))
            clipboardReads += command->as<StiktoURLCommand::PinClipboard>() ? 1 : 0;
    }
    // Not kept, not accepted: the caller is told, and no part of the call runs.
    if (!accepted.isEmpty()) {
        std::variant<QList<PendingPins::Item>, PinIntake::NotKept> kept =
            m_intake->accept(std::move(accepted), asker());
        if (const auto* why = std::get_if<PinIntake::NotKept>(&kept))
            return notKept(*why);
        accepted = std::get<QList<PendingPins::Item>>(std::move(kept));
    }
    // The clipboard's content is kept once read: the caller hears then.
    const std::shared_ptr<AnswerOnceRead> later = answerOnceRead(clipboardReads);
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
    // Files in a row are one cascade, queued before what follows them: the
    // stickers come, and board.json lists them, in the order asked.
    const auto queueFiles = [&] {
        if (files.isEmpty())
            return;
        m_intake->queue(std::exchange(files, {}), PinIntake::Placement::cascaded);
        queued = true;
    };
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            files.append(accepted[next++]);
            continue;
        }
        queueFiles();
        if (StiktoURLCommand::isPin(url)) {
            // Each URL is a pin of its own, as a pin command performed at once is.
            m_intake->queue({accepted[next++]}, PinIntake::Placement::eachAlone);
            queued = true;
        } else if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(url)) {
            if (command->as<StiktoURLCommand::PinClipboard>())
                inOrder([this, later] { pinClipboard(Origin::outsideRequest, 0, whenRead(later)); });
            else
                inOrder([this, command = *command] { perform(command); });
        } else {
            inOrder([this] { beep(); });
        }
    }
    queueFiles();
    return std::nullopt;
}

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
    const bool again = m_intake->resume(m_board->board().acceptedPinsAsRead(), PinsInFlight::previousRun(),
                                        LaunchDiagnostics::runId());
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

void StiktoAppDelegate::perform(ApplicationCommand action)
{
    // The clipboard's content is kept once read: the caller hears then.
    const std::shared_ptr<AnswerOnceRead> later = answerOnceRead(action == ApplicationCommand::pinClipboard ? 1 : 0);
    QPointer<StiktoAppDelegate> weak(this);
    const auto run = [weak, action, later] {
        if (!weak)
            return;
        if (action == ApplicationCommand::pinClipboard)
            weak->pinClipboard(Origin::outsideRequest, 0, whenRead(later));
        else
            weak->perform(action, Origin::outsideRequest);
    };
    // After the pins asked for before it, as a command of an Open waits for
    // them; a quit does not wait: what is not pinned yet is kept on disk.
    if (action == ApplicationCommand::quit || m_pinQueue->isIdle())
        return run();
    m_pinQueue->add({}, {}, [run](int) { run(); });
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
    QList<PinnedContentPayload> payloads = PinSourceResolver::payloads(content);
    if (payloads.isEmpty())
        return RequestFailure::because(RequestFailure::Kind::nothingToPin,
                                       {{QStringLiteral("stikto.service.nothing")}});
    // Kept on disk, then pinned after what was asked for before.
    if (const std::optional<PinIntake::NotKept> why =
            m_intake->takeResolved(std::move(accepted), std::move(payloads), asker()))
        return notKept(*why);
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
