#pragma once
// The process's current copy of the settings record. Code that needs a setting
// when it acts reads settings(); code that must react to changes observes.
// Main thread only.
//
// One channel carries every change: settingsChanged. An observer is a connection
// to it held by an ObservationToken, and it answers the changes update() makes;
// a record assigned directly with setSettings() is published without reaching
// the observers.
#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>

namespace NebrikShared {

class LiveAppSettings : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const AppSettings&)>;

    // Keeps its observer connected for exactly as long as it lives. Releasing it
    // disconnects the observer (on the main thread; after the round when an
    // update() is calling the observers); one that outlives its live settings
    // does nothing.
    class [[nodiscard]] ObservationToken {
    public:
        ObservationToken() = default;
        ObservationToken(ObservationToken&& other) noexcept;
        ObservationToken& operator=(ObservationToken&& other) noexcept;
        ObservationToken(const ObservationToken&) = delete;
        ObservationToken& operator=(const ObservationToken&) = delete;
        ~ObservationToken();

        QUuid id() const { return m_id; }

    private:
        friend class LiveAppSettings;
        ObservationToken(QUuid id, QMetaObject::Connection connection, QPointer<LiveAppSettings> owner);
        void release();

        QUuid m_id;
        QMetaObject::Connection m_connection;
        QPointer<LiveAppSettings> m_owner;
    };

    // Starts with the record and no observers; reads no store.
    explicit LiveAppSettings(AppSettings initial, QObject* parent = nullptr);
    ~LiveAppSettings() override;

    // The process's one instance: the composition root's, from when the root
    // has made it (the launch's first step) until the root ends. Asking before
    // that is a programming error and ends the process with a message saying so.
    static LiveAppSettings& shared();
    // For the composition root only: names its instance, and nullptr when it
    // ends. Naming a second instance while one is named is a programming error.
    static void setShared(LiveAppSettings* settings);
    static bool hasShared();

    const AppSettings& settings() const { return m_settings; }
    // Publishes the record without comparing it and without calling the observers
    // (what a binding to the published record does).
    void setSettings(const AppSettings& settings);

    // The handler is not called now; it is called with each record that update()
    // makes current, in registration order.
    ObservationToken observe(Handler handler);
    // Does nothing for a record equal to the current one; otherwise makes it
    // current and publishes it, calling the observers connected at this moment,
    // those released during the round included.
    void update(const AppSettings& settings);

    qsizetype observerCount() const { return m_observerCount; }

Q_SIGNALS:
    // The published record changed; carries the new record.
    void settingsChanged(const AppSettings& settings);

private:
    void disconnectObserver(const QMetaObject::Connection& connection);

    AppSettings m_settings;
    qsizetype m_observerCount = 0;
    // True while an update() emits: observers answer only then.
    bool m_reachesObservers = false;
    // Rounds of update() running, and the observers released meanwhile; they are
    // disconnected when the outermost round ends.
    int m_rounds = 0;
    QList<QMetaObject::Connection> m_releasedDuringRound;
};

}  // namespace NebrikShared
