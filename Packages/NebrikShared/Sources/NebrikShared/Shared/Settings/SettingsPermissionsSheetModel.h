#pragma once
// The state behind the permissions sheet: the listed permissions with their
// grant states, kept current while the sheet is shown (a new snapshot every
// second, and whenever the application becomes active), and the look of each
// row's status. The snapshot and the clock are injected so that tests drive
// the refresh; the sheet only draws what this holds.
#include "NebrikShared/Shared/System/SystemPermissions.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QList>
#include <QObject>
#include <functional>

namespace NebrikShared {

class SettingsPermissionsSheetModel : public QObject {
    Q_OBJECT
public:
    using Snapshot = std::function<QList<SystemPermissions::Row>()>;
    static constexpr double refreshSeconds = 1.0;

    enum class Status { granted, required, notGranted };
    static Status status(const SystemPermissions::Row& row);
    // "permission.granted", "permission.required", "permission.notGranted".
    static QString badgeKey(Status status);
    // "permission.manage" when granted, else "permission.grant".
    static QString buttonKey(const SystemPermissions::Row& row);

    // Takes the first snapshot at once.
    explicit SettingsPermissionsSheetModel(
        Platform::Scheduler& scheduler, Snapshot snapshot = [] { return SystemPermissions::snapshot(); },
        QObject* parent = nullptr);
    ~SettingsPermissionsSheetModel() override;

    const QList<SystemPermissions::Row>& rows() const { return m_rows; }

    // While shown: a snapshot now and then every second; on hide no more.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // The application became active again.
    void applicationBecameActive();
    void refresh();

Q_SIGNALS:
    void rowsChanged();

private:
    void scheduleNext();

    Snapshot m_snapshot;
    Platform::Scheduler& m_scheduler;
    QList<SystemPermissions::Row> m_rows;
    bool m_shown = false;
    Platform::ScheduledAction m_next;
};

}  // namespace NebrikShared
