#include "NebrikShared/Shared/Settings/LiveAppSettings.h"

#include "Platform/Concurrency/MainThread.h"

#include <QScopedValueRollback>
#include <utility>

namespace NebrikShared {

LiveAppSettings::ObservationToken::ObservationToken(QUuid id, QMetaObject::Connection connection,
                                                    QPointer<LiveAppSettings> owner)
    : m_id(id), m_connection(std::move(connection)), m_owner(std::move(owner))
{}

LiveAppSettings::ObservationToken::ObservationToken(ObservationToken&& other) noexcept
    : m_id(std::exchange(other.m_id, QUuid()))
    , m_connection(std::exchange(other.m_connection, {}))
    , m_owner(std::exchange(other.m_owner, nullptr))
{}

LiveAppSettings::ObservationToken& LiveAppSettings::ObservationToken::operator=(ObservationToken&& other) noexcept
{
    if (this != &other) {
        release();
        m_id = std::exchange(other.m_id, QUuid());
        m_connection = std::exchange(other.m_connection, {});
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
    m_id = QUuid();
    QMetaObject::Connection connection = std::exchange(m_connection, {});
    QPointer<LiveAppSettings> owner = std::exchange(m_owner, nullptr);
    if (Platform::MainThread::isCurrent()) {
        if (owner)
            owner->disconnectObserver(connection);
        return;
    }
    // Observers are only touched on the main thread.
    Platform::MainThread::post([owner, connection] {
        if (owner)
            owner->disconnectObserver(connection);
    });
}

namespace {

LiveAppSettings* sharedInstance = nullptr;

}  // namespace

LiveAppSettings::LiveAppSettings(AppSettings initial, QObject* parent) : QObject(parent), m_settings(std::move(initial))
{}

LiveAppSettings::~LiveAppSettings()
{
    // A named instance that ends is named no more: shared() then fails clearly
    // instead of handing out a dead object.
    if (sharedInstance == this)
        sharedInstance = nullptr;
}

LiveAppSettings& LiveAppSettings::shared()
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (!sharedInstance)
        qFatal("LiveAppSettings::shared() was asked for before the composition root made the live settings");
    return *sharedInstance;
}

void LiveAppSettings::setShared(LiveAppSettings* settings)
{
    Q_ASSERT(Platform::MainThread::isCurrent());
    if (settings && sharedInstance && sharedInstance != settings)
        qFatal("LiveAppSettings::setShared: a second live settings was named while the first still lives");
    sharedInstance = settings;
}

bool LiveAppSettings::hasShared()
{
    return sharedInstance != nullptr;
}

void LiveAppSettings::setSettings(const AppSettings& settings)
{
    m_settings = settings;
    const QScopedValueRollback direct(m_reachesObservers, false);
    // A copy: a receiver that changes the record meanwhile does not change what
    // the later receivers are given.
    const AppSettings published = m_settings;
    Q_EMIT settingsChanged(published);
}

LiveAppSettings::ObservationToken LiveAppSettings::observe(Handler handler)
{
    // Qt leaves a connection made during an emission out of that emission, so
    // an observer added during a round waits for the next one.
    QMetaObject::Connection connection = connect(
        this, &LiveAppSettings::settingsChanged, this,
        [this, handler = std::move(handler)](const AppSettings& settings) {
            if (m_reachesObservers)
                handler(settings);
        },
        Qt::DirectConnection);
    ++m_observerCount;
    return ObservationToken(QUuid::createUuid(), std::move(connection), QPointer<LiveAppSettings>(this));
}

void LiveAppSettings::update(const AppSettings& settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    const AppSettings published = m_settings;
    {
        const QScopedValueRollback round(m_rounds, m_rounds + 1);
        const QScopedValueRollback reaching(m_reachesObservers, true);
        Q_EMIT settingsChanged(published);
    }
    if (m_rounds == 0)
        for (const QMetaObject::Connection& released : std::exchange(m_releasedDuringRound, {}))
            disconnectObserver(released);
}

void LiveAppSettings::disconnectObserver(const QMetaObject::Connection& connection)
{
    // Qt would skip a connection cut during the emission; the round still owes
    // this observer its call.
    if (m_rounds > 0) {
        m_releasedDuringRound.append(connection);
        return;
    }
    if (QObject::disconnect(connection))
        --m_observerCount;
}

}  // namespace NebrikShared
