#include "NebrikShared/Shared/Settings/SettingsAboutPageModel.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/UpdaterController.h"

#include <QLocale>

namespace NebrikShared::SettingsAboutPageModel {

QList<Group> groups(const BuildTarget& target, bool hasUpdater)
{
    QList<Group> list;
    if (hasUpdater)
        list << Group::updates;
    list << Group::links;
    if (target.product != BuildProduct::stikto)
        list << Group::permissions;
    return list;
}

QList<LinkRow> linkRows(const BuildTarget& target)
{
    if (target.channel == BuildChannel::direct)
        return {LinkRow::website, LinkRow::privacy};
    return {LinkRow::privacy};
}

UpdateState updateState(bool readyToInstall, const std::optional<QString>& availableVersion)
{
    if (readyToInstall && availableVersion)
        return UpdateState::ready;
    if (availableVersion)
        return UpdateState::available;
    return UpdateState::idle;
}

QString lastCheckedText(const std::optional<QDateTime>& lastCheck)
{
    if (!lastCheck)
        return L(QStringLiteral("update.neverChecked"));
    // One formatter for the process: the current locale's dates and times in their
    // compact form (Qt has no medium date style).
    static const QLocale locale;
    const QDateTime local = lastCheck->toLocalTime();
    const QString formatted = locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              locale.toString(local.time(), QLocale::ShortFormat);
    return L(QStringLiteral("update.lastChecked"), formatted);
}

UpdateStatus updateStatus(bool canCheck, bool readyToInstall, const std::optional<QString>& availableVersion,
                          const std::optional<QDateTime>& lastCheck)
{
    UpdateStatus status;
    status.state = updateState(readyToInstall, availableVersion);
    switch (status.state) {
    case UpdateState::ready:
        status.buttonTitle = L(QStringLiteral("update.installAndRelaunch"));
        status.buttonProminent = true;
        status.symbol = QStringLiteral("checkmark.circle.fill");
        status.text = L(QStringLiteral("update.readyToInstall"), *availableVersion);
        status.tone = Tone::green;
        break;
    case UpdateState::available:
        status.buttonTitle = L(QStringLiteral("update.checkNow"));
        status.buttonEnabled = canCheck;
        status.symbol = QStringLiteral("arrow.down.circle.fill");
        status.text = L(QStringLiteral("update.available"), *availableVersion);
        status.tone = Tone::orange;
        break;
    case UpdateState::idle:
        status.buttonTitle = L(QStringLiteral("update.checkNow"));
        status.buttonEnabled = canCheck;
        status.text = lastCheckedText(lastCheck);
        status.tone = Tone::secondary;
        break;
    }
    return status;
}

UpdateStatus updateStatus(const UpdaterController& updater)
{
    return updateStatus(updater.canCheckForUpdates(), updater.updateReadyToInstall(), updater.availableVersion(),
                        updater.lastUpdateCheckDate());
}

PermissionSummary permissionSummary(const QList<SystemPermissions::Row>& rows)
{
    PermissionSummary summary;
    summary.missing = SystemPermissions::missingRequiredCount(rows);
    if (summary.missing == 0) {
        summary.symbol = QStringLiteral("checkmark.circle.fill");
        summary.text = L(QStringLiteral("about.permissions.allGranted"));
        summary.tone = Tone::green;
    } else {
        summary.symbol = QStringLiteral("exclamationmark.triangle.fill");
        summary.text = LPlural(QStringLiteral("about.permissions.missing"), summary.missing);
        summary.tone = Tone::orange;
    }
    return summary;
}

}  // namespace NebrikShared::SettingsAboutPageModel
