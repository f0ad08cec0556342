// What other programs ask, routed to the delegate's actions.
#include "StiktoApp/AppLifecycle/RequestRouter.h"

#include "NebrikCore/Models/UTI.h"
#include "StiktoApp/Pinning/Queue/PinQueue.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <utility>

namespace StiktoApp {

using NebrikShared::PinnedContentPayload;

namespace {

RequestFailure nothingToPin()
{
    return RequestFailure::because(RequestFailure::Kind::nothingToPin, {{QStringLiteral("stikto.service.nothing")}});
}

}  // namespace

RequestRouter::RequestRouter(PinIntake& intake, PinQueue& queue, Ports ports)
    : m_intake(&intake), m_pinQueue(&queue), m_ports(std::move(ports))
{}

void RequestRouter::activate()
{
    showMainWindow();
}

// The answer of a call whose clipboard is still being read: given once each
// read is done with, with the first failure; "not handled" when the program
// ends first.
struct RequestRouter::AnswerOnceRead {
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

ApplicationRequestHandler::Answer RequestRouter::whenRead(const std::shared_ptr<AnswerOnceRead>& later)
{
    if (!later)
        return {};
    return [later](const std::optional<RequestFailure>& failure) { later->readDone(failure); };
}

std::shared_ptr<RequestRouter::AnswerOnceRead> RequestRouter::answerOnceRead(int reads)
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

PinIntake::Asker RequestRouter::asker() const
{
    // The program's own start arguments are the person's: nobody else is told.
    return callerWaits() ? PinIntake::Asker::otherProgram : PinIntake::Asker::person;
}

RequestFailure RequestRouter::notKept(const PinIntake::NotKept& why)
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

std::optional<RequestFailure> RequestRouter::open(const QList<QUrl>& urls)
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
        QPointer<RequestRouter> weak(this);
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
            if (command->as<StiktoURLCommand::PinClipboard>()) {
                // Its content keeps its place among the pins: read once those
                // before it are pinned, and those after it wait for it.
                QPointer<RequestRouter> weak(this);
                m_pinQueue->reserve([weak, later](PinQueue::Place place) {
                    if (weak)
                        weak->pinClipboard(Origin::outsideRequest, 0, whenRead(later), std::move(place));
                });
                queued = true;
            } else
                inOrder([this, command = *command] { perform(command); });
        } else {
            inOrder([this] { beep(); });
        }
    }
    queueFiles();
    return std::nullopt;
}

void RequestRouter::perform(ApplicationCommand action)
{
    // The clipboard's content is kept once read: the caller hears then.
    const std::shared_ptr<AnswerOnceRead> later = answerOnceRead(action == ApplicationCommand::pinClipboard ? 1 : 0);
    QPointer<RequestRouter> weak(this);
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

std::optional<RequestFailure> RequestRouter::pin(const PinServiceRequest& request)
{
    if (const auto* text = std::get_if<QString>(&request.content)) {
        QList<PinnedContentPayload> payloads =
            PinSourceResolver::payloads(NebrikCore::Representations{{NebrikCore::UTI::plainText, text->toUtf8()}});
        if (payloads.isEmpty())
            return nothingToPin();
        // Kept on disk, then pinned after what was asked for before.
        if (const std::optional<PinIntake::NotKept> why =
                m_intake->takeResolved({{{}, PendingPins::Item::Kind::text, *text}}, std::move(payloads), asker()))
            return notKept(*why);
        return std::nullopt;
    }
    // Files are judged from their metadata alone, within FileLooks' bound, and
    // read on the queue's workers in their turn, as an Open's are: a file on a
    // share whose open never answers holds neither the call nor the program.
    NebrikCore::Representations content;
    QList<PendingPins::Item> accepted;
    for (const QUrl& url : std::get<QList<QUrl>>(request.content)) {
        content.append({NebrikCore::UTI::fileURL, url.toEncoded()});
        accepted.append({{}, PendingPins::Item::Kind::file, url.toLocalFile()});
    }
    if (!PinSourceResolver::mayGivePayloads(content))
        return nothingToPin();
    if (const std::optional<PinIntake::NotKept> why =
            m_intake->take(std::move(accepted), asker(), PinIntake::Placement::cascaded))
        return notKept(*why);
    return std::nullopt;
}

void RequestRouter::showMainWindow()
{
    if (m_ports.showMainWindow)
        m_ports.showMainWindow();
}

void RequestRouter::pinClipboard(Origin, quint32, Answer kept, PinQueue::Place place)
{
    if (m_ports.pinClipboard)
        m_ports.pinClipboard(std::move(kept), std::move(place));
}

void RequestRouter::perform(const StiktoURLCommand& command)
{
    if (m_ports.performCommand)
        m_ports.performCommand(command);
}

void RequestRouter::perform(ApplicationCommand action, Origin)
{
    if (m_ports.performAction)
        m_ports.performAction(action);
}

void RequestRouter::beep()
{
    if (m_ports.beep)
        m_ports.beep();
}

}  // namespace StiktoApp
