// The pins set aside within the person's reach: the notice of a start, the
// window that lists them, and the person's decisions.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"

#include <QPointer>

namespace StiktoApp {

using NebrikShared::L;

void StiktoAppDelegate::offerSetAside()
{
    // Before the journal's pins come back, what this start sets aside is not known yet.
    if (!m_resumed)
        return;
    m_setAside->refresh();
    const std::optional<SetAsidePins::Notice> notice = m_setAside->notice();
    if (!notice)
        return;
    const QPointer<StiktoAppDelegate> weak(this);
    if (m_environment.offerChoices)
        m_environment.offerChoices(notice->text(), {{L("stikto.setAside.button.pinAgain"),
                                                     [weak, ids = notice->ids] {
                                                         if (weak)
                                                             weak->pinSetAsideAgain(ids);
                                                     }},
                                                    {L("stikto.setAside.button.show"),
                                                     [weak] {
                                                         if (weak)
                                                             weak->showSetAside();
                                                     }},
                                                    {L("stikto.setAside.button.later"), {}}});
    else if (m_environment.tellUser)
        m_environment.tellUser(notice->text());
    // Shown: no later start tells it again, and the tray menu keeps listing them.
    m_setAside->told(*notice);
}

void StiktoAppDelegate::showSetAside()
{
    m_setAside->refresh();
    if (!m_setAsideWindow && m_environment.makeSetAsideWindow) {
        const QPointer<StiktoAppDelegate> weak(this);
        SetAsideActions actions;
        actions.pinAgain = [weak](const QList<QUuid>& ids) {
            if (weak)
                weak->pinSetAsideAgain(ids);
        };
        actions.discard = [weak](const QList<QUuid>& ids) {
            if (weak)
                weak->discardSetAside(ids);
        };
        m_setAsideWindow = m_environment.makeSetAsideWindow(*m_setAside, std::move(actions));
    }
    if (m_setAsideWindow)
        m_setAsideWindow->show();
}

void StiktoAppDelegate::pinSetAsideAgain(const QList<QUuid>& ids)
{
    // Kept as the person's pins are; what cannot be kept stays in the list.
    const std::optional<PinIntake::NotKept> why = m_setAside->pinAgain(ids);
    if (!why || !m_environment.tellUser)
        return;
    m_environment.tellUser(why->why == PinIntake::NotKept::Why::lockedOut ? L("stikto.service.notKeptLockedOut")
                                                                          : L("stikto.setAside.notKept", why->reason));
}

void StiktoAppDelegate::discardSetAside(const QList<QUuid>& ids)
{
    m_setAside->discard(ids);
}

}  // namespace StiktoApp
