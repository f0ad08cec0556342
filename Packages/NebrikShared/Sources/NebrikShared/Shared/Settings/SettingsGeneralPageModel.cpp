#include "NebrikShared/Shared/Settings/SettingsGeneralPageModel.h"

namespace NebrikShared::SettingsGeneralPageModel {

QList<BehaviorRow> behaviorRows(const BuildTarget& target, bool hasUpdater)
{
    const bool clipboard = target.product == BuildProduct::nebrik;
    QList<BehaviorRow> rows{BehaviorRow::launchAtLogin};
    if (clipboard)
        rows << BehaviorRow::showAtStartup;
    if (hasUpdater)
        rows << BehaviorRow::autoUpdate;
    if (clipboard)
        rows << BehaviorRow::playSound;
    return rows;
}

QList<AppearanceRow> appearanceRows(const BuildTarget& target)
{
    QList<AppearanceRow> rows{AppearanceRow::theme, AppearanceRow::language};
    if (target.product == BuildProduct::nebrik)
        rows << AppearanceRow::accent;
    return rows;
}

QString titleKey(BehaviorRow row)
{
    switch (row) {
    case BehaviorRow::launchAtLogin: return QStringLiteral("general.launchAtLogin");
    case BehaviorRow::showAtStartup: return QStringLiteral("general.showAtStartup");
    case BehaviorRow::autoUpdate: return QStringLiteral("general.autoUpdate");
    case BehaviorRow::playSound: return QStringLiteral("general.playSound");
    }
    return {};
}

QString descriptionKey(BehaviorRow row)
{
    return titleKey(row) + QStringLiteral(".desc");
}

QString titleKey(AppearanceRow row)
{
    switch (row) {
    case AppearanceRow::theme: return QStringLiteral("general.theme");
    case AppearanceRow::language: return QStringLiteral("general.language");
    case AppearanceRow::accent: return QStringLiteral("general.accent");
    }
    return {};
}

QString descriptionKey(AppearanceRow row)
{
    if (row == AppearanceRow::theme)
        return QStringLiteral("general.appearance.desc");
    return titleKey(row) + QStringLiteral(".desc");
}

}  // namespace NebrikShared::SettingsGeneralPageModel
