#pragma once
// What other programs ask of the application (ApplicationRequestHandler),
// routed to the delegate's actions: activation, URLs and files opened with
// the application, its commands and the "pin" service.
//
// URLs opened with the application are handled in the order given; their pin
// commands, like files, are kept by the pin intake (PinIntake) before the
// caller hears that they were accepted, then decoded and resolved on workers
// and pinned through the pin queue. When they cannot be kept (a full disk,
// another copy of Stikto using the data folder), the caller is answered that
// they were not kept and nothing of the call is carried out. The commands of
// an Open, and other programs' actions other than quit, wait for the pins
// asked for before them; an Open of the clipboard is answered once what it
// held is kept.
//
// Main thread only.
#include "StiktoApp/AppLifecycle/ApplicationCommand.h"
#include "StiktoApp/AppLifecycle/ApplicationRequestHandler.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"
#include "StiktoApp/Pinning/Queue/PinQueue.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace StiktoApp {

class RequestRouter final : public QObject, public ApplicationRequestHandler {
public:
    // What the router does through the application.
    struct Ports {
        std::function<void()> showMainWindow;
        // Pins what the clipboard holds for another program; `kept` hears
        // once it is kept, or why not. Pinned at `place` while it is kept.
        std::function<void(Answer kept, PinQueue::Place place)> pinClipboard;
        std::function<void(const StiktoURLCommand& command)> performCommand;
        // An application command, carried out as another program's.
        std::function<void(ApplicationCommand action)> performAction;
        std::function<void()> beep;
    };

    RequestRouter(PinIntake& intake, PinQueue& queue, Ports ports);

    void activate() override;
    std::optional<RequestFailure> open(const QList<QUrl>& urls) override;
    void perform(ApplicationCommand action) override;
    std::optional<RequestFailure> pin(const PinServiceRequest& request) override;

    // What a caller hears of content not kept.
    static RequestFailure notKept(const PinIntake::NotKept& why);

private:
    // Requests come from other programs.
    enum class Origin { outsideRequest };

    // Who hears of the request being handled.
    PinIntake::Asker asker() const;
    // The answer of the request being handled, taken to be given once its
    // clipboard reads are done; none when no one waits or nothing is read.
    struct AnswerOnceRead;
    std::shared_ptr<AnswerOnceRead> answerOnceRead(int reads);
    // What hears of one of those reads: nothing when no one waits.
    static Answer whenRead(const std::shared_ptr<AnswerOnceRead>& later);

    void showMainWindow();
    void pinClipboard(Origin origin, quint32 userTime, Answer kept, PinQueue::Place place = {});
    void perform(const StiktoURLCommand& command);
    void perform(ApplicationCommand action, Origin origin);
    void beep();

    PinIntake* m_intake;
    PinQueue* m_pinQueue;
    Ports m_ports;
};

}  // namespace StiktoApp
