#include "NebrikShared/Shared/Settings/LiveAppSettings.h"

#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Concurrency/MainThread.h"

namespace NebrikShared {

LiveAppSettings::ObservationToken::ObservationToken(ObservationToken&& other) noexcept
    : m_id(std::exchange(other.m_id, QUuid())), m_owner(std::exchange(other.m_owner, nullptr))
{}

LiveAppSettings::ObservationToken& LiveAppSettings::ObservationToken::operator=(ObservationToken&& other) noexcept
{
    if (this != &other) {
        release();
        m_id = std::exchange(other.m_id, QUuid());
        m_owner = std::exchange(other.m_owner, nullptr);
    }
    return *this;
}

LiveAppSettings::ObservationToken::~ObservationToken()
{
    release();
}

void LiveAppSettings::ObservationToken::release()
{
    if (m_id.isNull())
        return;
    const QUuid id = std::exchange(m_id, QUuid());
    QPointer<LiveAppSettings> owner = std::exchange(m_owner, nullptr);
    if (Platform::MainThread::isCurrent()) {
        if (owner)
            owner->removeObserver(id);
        return;
    }
    // Observers are only touched on the main thread.
    Platform::MainThread::post([owner, id] {
        if (owner)
            owner->removeObserver(id);
    });
}

LiveAppSettings::LiveAppSettings(AppSettings initial, QObject* parent) : QObject(parent), m_settings(std::move(initial))
{}

LiveAppSettings& LiveAppSettings::shared()
{
    static LiveAppSettings* instance = new LiveAppSettings(SettingsStore().load());
    return *instance;
}

void LiveAppSettings::setSettings(const AppSettings& settings)
{
    m_settings = settings;
    Q_EMIT settingsChanged(m_settings);
}

LiveAppSettings::ObservationToken LiveAppSettings::observe(Handler handler)
{
    const QUuid id = QUuid::createUuid();
    m_observers.append(Observer{id, std::move(handler)});
    return ObservationToken(id, QPointer<LiveAppSettings>(this));
}

void LiveAppSettings::update(const AppSettings& settings)
{
    if (settings == m_settings)
        return;
    setSettings(settings);
    // A copy: observers added during this round are not called, and observers
    // released during it still are.
    const QList<Observer> round = m_observers;
    for (const Observer& observer : round)
        observer.handler(settings);
}

void LiveAppSettings::removeObserver(const QUuid& id)
{
    m_observers.removeIf([&](const Observer& observer) { return observer.id == id; });
}

}  // namespace NebrikShared
