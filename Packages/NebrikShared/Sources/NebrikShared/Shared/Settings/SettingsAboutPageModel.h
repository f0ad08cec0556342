#pragma once
// What the About page shows: which groups a build has, the rows of its links
// group, the state row of its updates group, and the permission summary. Plain
// values derived afresh each time the page is laid out.
#include "NebrikShared/RawEnum.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

class UpdaterController;

namespace SettingsAboutPageModel {

// After the identity header, in this order. Updates need an update
// controller; permissions are never shown in this product.
enum class Group : std::uint8_t { updates, links, permissions };
RawTexts<u"updates", u"links", u"permissions"> rawValues(Group);
QList<Group> groups(const BuildTarget& target, bool hasUpdater);

// The web site row only in the direct channel; the privacy row always.
enum class LinkRow : std::uint8_t { website, privacy };
RawTexts<u"website", u"privacy"> rawValues(LinkRow);
QList<LinkRow> linkRows(const BuildTarget& target);

enum class UpdateState : std::uint8_t { ready, available, idle };
RawTexts<u"ready", u"available", u"idle"> rawValues(UpdateState);
// Ready needs both the ready flag and a version; a version alone is available.
UpdateState updateState(bool readyToInstall, const std::optional<QString>& availableVersion);

enum class Tone : std::uint8_t { green, orange, secondary };

// The updates group's state row: one button and one label.
struct UpdateStatus {
    UpdateState state = UpdateState::idle;
    QString buttonTitle;
    bool buttonEnabled = true;
    // The install button stands out (bordered, prominent).
    bool buttonProminent = false;
    // A symbol before the label; empty in the idle state.
    QString symbol;
    QString text;
    Tone tone = Tone::secondary;

    friend bool operator==(const UpdateStatus&, const UpdateStatus&) = default;
};
UpdateStatus updateStatus(const UpdaterController& updater);
UpdateStatus updateStatus(bool canCheck, bool readyToInstall, const std::optional<QString>& availableVersion,
                          const std::optional<QDateTime>& lastCheck);

// "update.lastChecked" with the date in the compact date and time style of
// the current locale, or "update.neverChecked".
QString lastCheckedText(const std::optional<QDateTime>& lastCheck);

// The summary badge: green when no required permission is missing.
struct PermissionSummary {
    int missing = 0;
    QString symbol;
    QString text;
    Tone tone = Tone::green;
};
PermissionSummary permissionSummary(const QList<SystemPermissions::Row>& rows);

}  // namespace SettingsAboutPageModel

}  // namespace NebrikShared
