#include "NebrikShared/Shared/System/SystemPermissions.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/System/SessionAccess.h"

#include <algorithm>

namespace NebrikShared {

namespace SystemPermission {

namespace {

QString key(NebrikSystemPermission permission, QStringView suffix)
{
    return QStringLiteral("perm.") + toRaw(permission) + suffix;
}

bool isHorizontalSpace(QChar ch)
{
    return ch == QLatin1Char('\t') || ch.category() == QChar::Separator_Space;
}

}  // namespace

QString title(NebrikSystemPermission permission)
{
    return L(key(permission, u".title"));
}

QString usageDescription(NebrikSystemPermission permission)
{
    return L(key(permission, u".usage"));
}

QString settingsPaneName(NebrikSystemPermission permission)
{
    return L(key(permission, u".pane"));
}

QStringList featureLines(const QString& text)
{
    QStringList lines;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        qsizetype begin = 0;
        qsizetype end = raw.size();
        while (begin < end && isHorizontalSpace(raw.at(begin)))
            ++begin;
        while (end > begin && isHorizontalSpace(raw.at(end - 1)))
            --end;
        if (end > begin)
            lines << raw.mid(begin, end - begin);
    }
    return lines;
}

QStringList featureList(NebrikSystemPermission permission)
{
    QStringList lines = featureLines(L(key(permission, u".features")));
    if (permission == NebrikSystemPermission::accessibility && BuildTarget::current().textExpansionEnabled())
        lines << L(QStringLiteral("perm.accessibility.features.expansion"));
    return lines;
}

QString iconName(NebrikSystemPermission permission)
{
    switch (permission) {
    case NebrikSystemPermission::accessibility: return QStringLiteral("accessibility");
    case NebrikSystemPermission::screenRecording: return QStringLiteral("camera.viewfinder");
    case NebrikSystemPermission::microphone: return QStringLiteral("mic");
    case NebrikSystemPermission::camera: return QStringLiteral("video");
    case NebrikSystemPermission::fullDiskAccess: return QStringLiteral("externaldrive");
    }
    return {};
}

bool isOptional(NebrikSystemPermission permission)
{
    return permission == NebrikSystemPermission::microphone || permission == NebrikSystemPermission::camera ||
           permission == NebrikSystemPermission::fullDiskAccess;
}

bool requiresRelaunch(NebrikSystemPermission permission)
{
    return permission == NebrikSystemPermission::screenRecording ||
           permission == NebrikSystemPermission::fullDiskAccess;
}

bool isGranted(NebrikSystemPermission permission)
{
    switch (permission) {
    case NebrikSystemPermission::accessibility: return Platform::SessionAccess::otherProgramsKeysReachable();
    case NebrikSystemPermission::screenRecording: return Platform::SessionAccess::screenContentsReachable();
    // The X server does not gate sound or video devices; their file modes do.
    case NebrikSystemPermission::microphone:
    case NebrikSystemPermission::camera: return true;
    case NebrikSystemPermission::fullDiskAccess: return SystemPermissions::hasFullDiskAccess();
    }
    return false;
}

void requestAccessAndOpenSettings(NebrikSystemPermission permission)
{
    SystemPermissions::openSettings(permission);
}

}  // namespace SystemPermission

namespace SystemPermissions {

QList<NebrikSystemPermission> visible(const BuildTarget& target)
{
    if (!target.systemPermissionsListed())
        return {};
    if (target.channel == BuildChannel::direct)
        return allCases<NebrikSystemPermission>();
    return {NebrikSystemPermission::screenRecording, NebrikSystemPermission::microphone,
            NebrikSystemPermission::camera};
}

QList<Row> snapshot(const BuildTarget& target)
{
    QList<Row> rows;
    for (const NebrikSystemPermission permission : visible(target))
        rows << Row{permission, SystemPermission::isGranted(permission)};
    return rows;
}

void openSettings(NebrikSystemPermission) {}

bool hasFullDiskAccess()
{
    return true;
}

int missingRequiredCount(const QList<Row>& rows)
{
    return int(std::count_if(rows.begin(), rows.end(), [](const Row& row) {
        return !row.isGranted && !SystemPermission::isOptional(row.permission);
    }));
}

}  // namespace SystemPermissions

}  // namespace NebrikShared
