#include "NebrikShared/Shared/Settings/SettingsPermissionsSheetModel.h"

namespace NebrikShared {

SettingsPermissionsSheetModel::Status SettingsPermissionsSheetModel::status(const SystemPermissions::Row& row)
{
    if (row.isGranted)
        return Status::granted;
    return SystemPermission::isOptional(row.permission) ? Status::notGranted : Status::required;
}

QString SettingsPermissionsSheetModel::badgeKey(Status status)
{
    switch (status) {
    case Status::granted: return QStringLiteral("permission.granted");
    case Status::required: return QStringLiteral("permission.required");
    case Status::notGranted: return QStringLiteral("permission.notGranted");
    }
    return {};
}

QString SettingsPermissionsSheetModel::buttonKey(const SystemPermissions::Row& row)
{
    return row.isGranted ? QStringLiteral("permission.manage") : QStringLiteral("permission.grant");
}

SettingsPermissionsSheetModel::SettingsPermissionsSheetModel(Platform::Scheduler& scheduler, Snapshot snapshot,
                                                             QObject* parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_scheduler(scheduler), m_rows(m_snapshot())
{}

SettingsPermissionsSheetModel::~SettingsPermissionsSheetModel()
{
    m_next.cancel();
}

void SettingsPermissionsSheetModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    m_next.cancel();
    if (!shown)
        return;
    refresh();
    scheduleNext();
}

void SettingsPermissionsSheetModel::applicationBecameActive()
{
    if (m_shown)
        refresh();
}

void SettingsPermissionsSheetModel::refresh()
{
    QList<SystemPermissions::Row> rows = m_snapshot();
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    Q_EMIT rowsChanged();
}

void SettingsPermissionsSheetModel::scheduleNext()
{
    m_next = m_scheduler.after(refreshSeconds, [this] {
        if (!m_shown)
            return;
        refresh();
        scheduleNext();
    });
}

}  // namespace NebrikShared
