#pragma once
// The system permissions the family's products may need, whether each is
// granted now, and their texts and icons for the settings window.
//
// On Linux the desktop session, not a privacy database, decides what a program
// may reach (Platform::SessionAccess): a native X11 session gates nothing, so
// every permission is granted; under XWayland the screen contents and other
// programs' keys are out of reach, so accessibility and screen recording are
// not granted there. No system pane exists where a person could grant them:
// opening "settings" does nothing, and asking for access asks nothing.
//
// This product lists no permissions at all (BuildTarget::systemPermissionsListed).
// Main thread only.
#include "NebrikShared/RawEnum.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace NebrikShared {

enum class NebrikSystemPermission : std::uint8_t { accessibility, screenRecording, microphone, camera, fullDiskAccess };
RawTexts<u"accessibility", u"screenRecording", u"microphone", u"camera", u"fullDiskAccess">
    rawValues(NebrikSystemPermission);

namespace SystemPermission {

// The texts of "perm.<raw>.title", ".usage" and ".pane".
QString title(NebrikSystemPermission permission);
QString usageDescription(NebrikSystemPermission permission);
QString settingsPaneName(NebrikSystemPermission permission);
// The lines of "perm.<raw>.features"; accessibility gains the text of
// "perm.accessibility.features.expansion" where the product offers text expansion.
QStringList featureList(NebrikSystemPermission permission);
// A features text split at line feeds, each line trimmed of horizontal white
// space, empty lines dropped.
QStringList featureLines(const QString& text);
// The symbol of the icon map: "accessibility", "camera.viewfinder", "mic",
// "video", "externaldrive".
QString iconName(NebrikSystemPermission permission);
// Microphone, camera and full disk access.
bool isOptional(NebrikSystemPermission permission);
// Screen recording and full disk access.
bool requiresRelaunch(NebrikSystemPermission permission);
// Evaluated afresh on every call.
bool isGranted(NebrikSystemPermission permission);
// Nothing to ask and no pane to open on Linux: does nothing.
void requestAccessAndOpenSettings(NebrikSystemPermission permission);

}  // namespace SystemPermission

namespace SystemPermissions {

struct Row {
    NebrikSystemPermission permission = NebrikSystemPermission::accessibility;
    bool isGranted = false;

    QString id() const { return toRaw(permission); }
    friend bool operator==(const Row&, const Row&) = default;
};

// The permissions a build lists: none for stikto; all five in the direct
// channel, screen recording, microphone and camera in the App Store channel.
QList<NebrikSystemPermission> visible(const BuildTarget& target = BuildTarget::current());
// One row per visible permission, in order, each grant state read now.
QList<Row> snapshot(const BuildTarget& target = BuildTarget::current());
// No settings pane to open on Linux: does nothing.
void openSettings(NebrikSystemPermission permission);
// Files are guarded by their own modes on Linux, with no privacy database over
// them, so the program reaches whatever its user may: true.
bool hasFullDiskAccess();
// Of the rows, the permissions not granted that are not optional.
int missingRequiredCount(const QList<Row>& rows);

}  // namespace SystemPermissions

}  // namespace NebrikShared
