#pragma once
// The pins set aside within the person's reach (SetAsidePins): the notice of
// a start, the window that lists them, and the person's decisions.
//
// The first start that gets as far as pinning again tells of the pins set
// aside the person has not been told of: inside the start's one notice while
// it still gathers, else in a notice of its own. Telling counts once the
// person answered (any of its buttons, or closing it): a start that ends
// with the notice unanswered leaves it to the next one. A pin Stikto crashed
// on may be saved to a file (Save As…) without pinning it; pinning it again
// is offered, never the default. A pin whose content can no longer be read
// is offered to be let go, never pinned again; a picture no decoder reads
// to be saved or let go. A choice taken after the window pinned or let go
// some of its pins acts on the others alone.
//
// Main thread only.
#include "StiktoApp/AppLifecycle/NoticeChoice.h"
#include "StiktoApp/Pinning/SetAside/SetAsideContent.h"
#include "StiktoApp/Pinning/SetAside/SetAsidePins.h"
#include "StiktoApp/Pinning/SetAside/SetAsidePresenting.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

namespace Platform {
class Scheduler;
class SerialQueue;
}  // namespace Platform

namespace StiktoApp {

class SetAsideOffer final : public QObject {
public:
    struct Ports {
        // Tells the person something once.
        std::function<void(const QString& message)> tellUser;
        // Tells and offers choices, without waiting; any way of closing the
        // notice that is no choice is its last choice.
        std::function<void(const QString& message, const QList<NoticeChoice>& choices)> offerChoices;
        // Asks inside the start's one notice while it gathers: false once it was shown.
        std::function<bool(const QString& message, const QList<NoticeChoice>& choices)> askAtStart;
        // The window that lists them, made on its first show.
        std::function<std::unique_ptr<SetAsidePresenting>(SetAsidePins& pins, SetAsideActions actions)> makeWindow;
        // Asks where to save, without waiting: `chosen` gets the path, empty when cancelled.
        std::function<void(const QString& suggested, std::function<void(const QString& path)> chosen)> chooseSaveFile;
        // The bytes of the board's assets a history entry names. Any thread.
        SetAsideContent::AssetData assetData;
        // The rows changed.
        std::function<void()> changed;
    };

    SetAsideOffer(PinIntake& intake, Platform::Scheduler& scheduler, Ports ports);
    ~SetAsideOffer() override;

    SetAsidePins& pins() { return *m_pins; }

    // Tells of the pins set aside that the person has not been told of and
    // that no notice shown asks of yet.
    void offer();
    // The same once this turn of the event loop is over: the pins set aside
    // at one turn are told in one notice.
    void offerSoon();
    void show();
    void pinAgain(const QList<QUuid>& ids);
    void discard(const QList<QUuid>& ids);
    // Asks where, then writes the pin's content there; tells the person when
    // that fails. The pin stays set aside.
    void saveAs(const QUuid& id);

    // The pins in a notice the person has not answered yet.
    const QSet<QUuid>& asking() const { return m_asking; }

private:
    QList<NoticeChoice> choices(const SetAsidePins::Notice& notice);
    void answered(const QList<QUuid>& ids);
    void write(const QString& path, const SetAsideContent& content);
    Platform::SerialQueue& worker();

    PinIntake& m_intake;
    Platform::Scheduler& m_scheduler;
    Ports m_ports;
    std::unique_ptr<SetAsidePins> m_pins;
    std::unique_ptr<SetAsidePresenting> m_window;
    // Asked in a notice not answered yet; of them, those asked in the start's
    // notice before it was shown (asked there again with any new ones).
    QSet<QUuid> m_asking;
    QSet<QUuid> m_atStart;
    bool m_due = false;
    // Reads and writes what Save As saves; joined first when this goes.
    std::unique_ptr<Platform::SerialQueue> m_worker;
};

}  // namespace StiktoApp
