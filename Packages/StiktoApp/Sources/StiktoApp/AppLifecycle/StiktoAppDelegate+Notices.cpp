// What the delegate tells the person: the start's one notice, and the pins
// set aside within the person's reach, as it hands them to their offer
// (SetAsideOffer).
#include "StiktoApp/AppLifecycle/AppServices.h"
#include "StiktoApp/AppLifecycle/SetAsideOffer.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"

#include <QPointer>
#include <utility>

namespace StiktoApp {

void StiktoAppDelegate::tellAtStart(const QString& line)
{
    // Before the launch made the start's notice, kept for it.
    if (m_startNotice)
        m_startNotice->add(line);
    else
        m_toldBeforeStart.append(line);
}

void StiktoAppDelegate::makeStartNotice(const QStringList& awaited)
{
    const QPointer<StiktoAppDelegate> weak(this);
    // A question asked at the start (the pins set aside) ends the one
    // notice, with its choices as the notice's buttons.
    m_startNotice =
        std::make_unique<StartNotice>(awaited, [weak](const QStringList& lines,
                                                      const std::optional<StartNotice::Question>& question) {
            if (!weak)
                return;
            if (question && weak->m_environment.offerChoices)
                weak->m_environment.offerChoices((lines + QStringList{question->text}).join(u"\n\n"),
                                                 question->choices);
            else if (!lines.isEmpty() && weak->m_environment.tellUser)
                weak->m_environment.tellUser(lines.join(u"\n\n"));
        });
    for (const QString& line : std::exchange(m_toldBeforeStart, {}))
        m_startNotice->add(line);
}

void StiktoAppDelegate::makeSetAsideOffer()
{
    const QPointer<StiktoAppDelegate> weak(this);
    SetAsideOffer::Ports offerPorts;
    offerPorts.tellUser = m_environment.tellUser;
    offerPorts.offerChoices = m_environment.offerChoices;
    // Asked inside the start's one notice while it gathers.
    offerPorts.askAtStart = [weak](const QString& message, const QList<NoticeChoice>& choices) {
        return weak && weak->m_startNotice && weak->m_startNotice->ask({message, choices});
    };
    offerPorts.makeWindow = m_environment.makeSetAsideWindow;
    offerPorts.chooseSaveFile = m_environment.chooseSaveFile;
    // The board services outlive the offer, whose worker is joined when it goes.
    // Read on the offer's worker, which the board may not outlive.
    offerPorts.assetData = m_board->store().assetReader();
    offerPorts.changed = [weak] {
        if (weak)
            weak->setAsideChanged();
    };
    m_setAsideOffer = std::make_unique<SetAsideOffer>(*m_intake, m_services.scheduler(), std::move(offerPorts));
}

SetAsidePins& StiktoAppDelegate::setAsidePins()
{
    return m_setAsideOffer->pins();
}

void StiktoAppDelegate::offerSetAside()
{
    // Before the journal's pins come back, what this start sets aside is not known yet.
    if (m_resumed)
        m_setAsideOffer->offer();
}

void StiktoAppDelegate::showSetAside()
{
    m_setAsideOffer->show();
}

void StiktoAppDelegate::pinSetAsideAgain(const QList<QUuid>& ids)
{
    m_setAsideOffer->pinAgain(ids);
}

void StiktoAppDelegate::discardSetAside(const QList<QUuid>& ids)
{
    m_setAsideOffer->discard(ids);
}

void StiktoAppDelegate::setAsideChanged()
{
    rebuildStatusMenu();
    if (!m_mainWindow)
        return;
    // Where no tray icon shows, the main window is where they are found.
    const bool trayLists = m_statusItem && m_statusItem->isVisible() && m_statusItem->isTrayAvailable();
    m_mainWindow->setAsideDidChange(trayLists ? 0 : int(m_setAsideOffer->pins().rows().size()));
}

}  // namespace StiktoApp
