#pragma once
// The process's current copy of the settings record. Code that needs a setting
// when it acts reads settings(); code that must react to changes observes.
// Main thread only.
#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>

namespace NebrikShared {

class LiveAppSettings : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const AppSettings&)>;

    // Keeps its observer registered for exactly as long as it lives. Releasing it
    // removes the observer (on the main thread); one that outlives its live
    // settings does nothing.
    class [[nodiscard]] ObservationToken {
    public:
        ObservationToken() = default;
        ObservationToken(QUuid id, QPointer<LiveAppSettings> owner) : m_id(id), m_owner(std::move(owner)) {}
        ObservationToken(ObservationToken&& other) noexcept;
        ObservationToken& operator=(ObservationToken&& other) noexcept;
        ObservationToken(const ObservationToken&) = delete;
        ObservationToken& operator=(const ObservationToken&) = delete;
        ~ObservationToken();

        QUuid id() const { return m_id; }

    private:
        void release();
        QUuid m_id;
        QPointer<LiveAppSettings> m_owner;
    };

    // Starts with the record and no observers; reads no store.
    explicit LiveAppSettings(AppSettings initial, QObject* parent = nullptr);

    // The process-wide instance, made on first use with the record loaded from a
    // store over the standard user defaults.
    static LiveAppSettings& shared();

    const AppSettings& settings() const { return m_settings; }
    // Publishes the record without comparing it and without calling the observers
    // (what a binding to the published record does).
    void setSettings(const AppSettings& settings);

    // The handler is not called now; it is called with each record that update()
    // makes current, in registration order.
    ObservationToken observe(Handler handler);
    // Does nothing for a record equal to the current one; otherwise makes it
    // current, publishes it and calls the observers registered at this moment.
    void update(const AppSettings& settings);

    qsizetype observerCount() const { return m_observers.size(); }

Q_SIGNALS:
    // The published record changed; carries the new record.
    void settingsChanged(const AppSettings& settings);

private:
    void removeObserver(const QUuid& id);

    struct Observer {
        QUuid id;
        Handler handler;
    };
    AppSettings m_settings;
    QList<Observer> m_observers;
};

}  // namespace NebrikShared
