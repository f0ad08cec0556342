#include "StiktoApp/AppLifecycle/SetAsideOffer.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <QPointer>

namespace StiktoApp {

namespace {

using NebrikShared::L;

// A file name made of what the person knows the pin by.
QString suggestedName(const QString& excerpt, const QString& suffix)
{
    QString name;
    for (const QChar c : excerpt.left(40))
        name.append(c == u'/' || c == u'\\' || c.category() == QChar::Other_Control ? u' ' : c);
    name = name.simplified();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty())
        name = L("stikto.setAside.title");
    return QDir::homePath() + u'/' + name + u'.' + suffix;
}

}  // namespace

SetAsideOffer::SetAsideOffer(PinIntake& intake, Platform::Scheduler& scheduler, Ports ports)
    : m_intake(intake)
    , m_scheduler(scheduler)
    , m_ports(std::move(ports))
    , m_pins(std::make_unique<SetAsidePins>(intake))
{
    const QPointer<SetAsideOffer> weak(this);
    m_pins->onChanged = [weak] {
        if (!weak)
            return;
        if (weak->m_ports.changed)
            weak->m_ports.changed();
        if (weak->m_window)
            weak->m_window->rowsDidChange();
    };
}

SetAsideOffer::~SetAsideOffer()
{
    // Its work tells this object nothing once it is gone.
    m_worker.reset();
}

void SetAsideOffer::offerSoon()
{
    if (std::exchange(m_due, true))
        return;
    const QPointer<SetAsideOffer> weak(this);
    m_scheduler.after(0, [weak] {
        if (!weak)
            return;
        weak->m_due = false;
        weak->offer();
    });
}

void SetAsideOffer::offer()
{
    m_pins->refresh();
    // While the start's notice gathers, its question is asked anew with every
    // pin it asked of; once shown, a notice of its own asks of the others.
    if (m_ports.askAtStart) {
        const std::optional<SetAsidePins::Notice> notice = m_pins->notice(m_asking - m_atStart);
        if (notice && m_ports.askAtStart(notice->text(), choices(*notice))) {
            for (const QUuid& id : notice->ids) {
                m_asking.insert(id);
                m_atStart.insert(id);
            }
            return;
        }
    }
    m_atStart.clear();
    const std::optional<SetAsidePins::Notice> notice = m_pins->notice(m_asking);
    if (!notice)
        return;
    if (m_ports.offerChoices) {
        for (const QUuid& id : notice->ids)
            m_asking.insert(id);
        m_ports.offerChoices(notice->text(), choices(*notice));
    } else if (m_ports.tellUser) {
        // Nothing to answer: told once shown.
        m_ports.tellUser(notice->text());
        m_pins->told(*notice);
    }
}

QList<NoticeChoice> SetAsideOffer::choices(const SetAsidePins::Notice& notice)
{
    const QPointer<SetAsideOffer> weak(this);
    const QList<QUuid> ids = notice.ids;
    // Every answer tells, whatever it does.
    const auto answer = [weak, ids](std::function<void(SetAsideOffer&)> then) {
        return [weak, ids, then = std::move(then)] {
            if (!weak)
                return;
            weak->answered(ids);
            if (then)
                then(*weak);
        };
    };
    // Each acts only on those still listed (Save As finds none gone): the
    // window may have pinned or let go some meanwhile.
    QList<NoticeChoice> choices;
    const QList<QUuid> savable = notice.endedIds + notice.undecodableIds;
    if (savable.size() == 1 && m_ports.chooseSaveFile)
        choices.append({L("stikto.setAside.button.saveAs"),
                        answer([id = savable.first()](SetAsideOffer& offer) { offer.saveAs(id); })});
    if (!notice.endedIds.isEmpty())
        choices.append({L("stikto.setAside.button.pinAgain"),
                        answer([pins = notice.endedIds](SetAsideOffer& offer) { offer.pinAgain(pins); })});
    // What the notice offers to let go; a pin whose content is kept may be
    // saved first.
    const QList<QUuid> toDiscard = notice.unreadIds + notice.undecodableIds;
    if (!toDiscard.isEmpty())
        choices.append({L("stikto.setAside.confirm.discard"),
                        answer([pins = toDiscard](SetAsideOffer& offer) { offer.discard(pins); })});
    choices.append({L("stikto.setAside.button.show"), answer([](SetAsideOffer& offer) { offer.show(); })});
    // What Return takes does nothing the person might regret.
    choices.append({L("stikto.setAside.button.later"), answer({}), true});
    return choices;
}

void SetAsideOffer::answered(const QList<QUuid>& ids)
{
    SetAsidePins::Notice told;
    for (const QUuid& id : ids) {
        m_atStart.remove(id);
        if (m_asking.remove(id))
            told.ids.append(id);
    }
    // Kept on disk: no later start tells it again, and the list keeps them.
    if (!told.ids.isEmpty())
        m_pins->told(told);
}

void SetAsideOffer::show()
{
    m_pins->refresh();
    if (!m_window && m_ports.makeWindow) {
        const QPointer<SetAsideOffer> weak(this);
        SetAsideActions actions;
        actions.pinAgain = [weak](const QList<QUuid>& ids) {
            if (weak)
                weak->pinAgain(ids);
        };
        actions.discard = [weak](const QList<QUuid>& ids) {
            if (weak)
                weak->discard(ids);
        };
        actions.saveAs = [weak](const QUuid& id) {
            if (weak)
                weak->saveAs(id);
        };
        m_window = m_ports.makeWindow(*m_pins, std::move(actions));
    }
    if (m_window)
        m_window->show();
}

void SetAsideOffer::pinAgain(const QList<QUuid>& ids)
{
    // Kept as the person's pins are; what cannot be kept stays in the list.
    m_pins->refresh();
    const QList<QUuid> listed = m_pins->listed(ids);
    if (listed.isEmpty())
        return;
    const std::optional<PinIntake::NotKept> why = m_pins->pinAgain(listed);
    if (!why || !m_ports.tellUser)
        return;
    m_ports.tellUser(why->why == PinIntake::NotKept::Why::lockedOut ? L("stikto.service.notKeptLockedOut")
                                                                    : L("stikto.setAside.notKept", why->reason));
}

void SetAsideOffer::discard(const QList<QUuid>& ids)
{
    m_pins->refresh();
    const QList<QUuid> listed = m_pins->listed(ids);
    if (!listed.isEmpty())
        m_pins->discard(listed);
}

void SetAsideOffer::saveAs(const QUuid& id)
{
    m_pins->refresh();
    std::optional<PendingPins::Item> item = m_pins->item(id);
    if (!item || !m_ports.chooseSaveFile)
        return;
    QString excerpt;
    for (const SetAsidePins::Row& row : m_pins->rows())
        if (row.id == id)
            excerpt = row.excerpt;
    // Read on the worker (a value may be hundreds of megabytes), then asked
    // where with the suffix that fits it.
    const QPointer<SetAsideOffer> weak(this);
    worker().async([weak, item = std::move(*item), excerpt, assetData = m_ports.assetData] {
        QString why;
        std::optional<SetAsideContent> content = SetAsideContent::of(item, assetData, &why);
        Platform::MainThread::post([weak, content = std::move(content), why, excerpt]() mutable {
            if (!weak)
                return;
            if (!content) {
                if (weak->m_ports.tellUser)
                    weak->m_ports.tellUser(L("stikto.setAside.saveAs.unreadable", why));
                return;
            }
            const QString suggested = suggestedName(excerpt, content->suffix);
            weak->m_ports.chooseSaveFile(suggested, [weak, content = std::move(*content)](const QString& path) {
                if (weak && !path.isEmpty())
                    weak->write(path, content);
            });
        });
    });
}

void SetAsideOffer::write(const QString& path, const SetAsideContent& content)
{
    const QPointer<SetAsideOffer> weak(this);
    worker().async([weak, path, content] {
        QString why;
        if (Platform::AtomicFile::write(path, content.bytes, &why))
            return;
        Platform::MainThread::post([weak, path, why] {
            if (weak && weak->m_ports.tellUser)
                weak->m_ports.tellUser(
                    L("stikto.setAside.saveAs.failed", Platform::StandardFolders::shownPath(path), why));
        });
    });
}

Platform::SerialQueue& SetAsideOffer::worker()
{
    if (!m_worker)
        m_worker = std::make_unique<Platform::SerialQueue>(QStringLiteral("set-aside save"));
    return *m_worker;
}

}  // namespace StiktoApp
