#include "StiktoApp/Settings/StiktoSettingsSearchIndex.h"

namespace StiktoApp::StiktoSettingsSearchIndex {

using NebrikShared::SettingsAnchor;
using NebrikShared::SettingsSearchEntry;
using NebrikShared::SettingsSection;
using NebrikShared::SettingsTarget;

namespace {

SettingsSearchEntry entry(const QString& titleKey, const QStringList& extraKeys, SettingsSection section,
                          SettingsAnchor anchor, std::optional<QString> shortcutID = std::nullopt)
{
    return SettingsSearchEntry::fromKeys(titleKey, extraKeys, QString(),
                                         SettingsTarget(section, std::nullopt, std::nullopt, anchor,
                                                        std::move(shortcutID)));
}

}  // namespace

QList<SettingsSearchEntry> entries(const std::set<StiktoHotkeyAction>&, bool hasUpdater,
                                   const NebrikShared::BuildTarget& target)
{
    const bool direct = target.channel == NebrikShared::BuildChannel::direct;
    const bool updates = direct && hasUpdater;
    QList<SettingsSearchEntry> list;
    list << entry(QStringLiteral("stikto.presence.title"),
                  {QStringLiteral("stikto.presence.desc"), QStringLiteral("stikto.presence.dock")},
                  SettingsSection::general, SettingsAnchor::generalBehavior);
    list << entry(QStringLiteral("general.launchAtLogin"), {QStringLiteral("general.launchAtLogin.desc")},
                  SettingsSection::general, SettingsAnchor::generalBehavior);
    list << entry(QStringLiteral("general.theme"), {QStringLiteral("general.appearance.desc")},
                  SettingsSection::general, SettingsAnchor::generalAppearance);
    list << entry(QStringLiteral("general.language"), {}, SettingsSection::general, SettingsAnchor::generalAppearance);
    if (updates)
        list << entry(QStringLiteral("general.autoUpdate"), {QStringLiteral("general.autoUpdate.desc")},
                      SettingsSection::general, SettingsAnchor::generalBehavior);
    list << entry(QStringLiteral("stikto.settings.restore"), {QStringLiteral("stikto.settings.restore.desc")},
                  SettingsSection::pin, SettingsAnchor::capturePin);
    list << entry(QStringLiteral("capture.pin.opacity"), {QStringLiteral("capture.pin.opacity.desc")},
                  SettingsSection::pin, SettingsAnchor::capturePin);
    list << entry(QStringLiteral("capture.pin.shadow"), {QStringLiteral("capture.pin.shadow.desc")},
                  SettingsSection::pin, SettingsAnchor::capturePin);
    list << entry(QStringLiteral("stikto.settings.history.record"),
                  {QStringLiteral("stikto.settings.history.record.desc")}, SettingsSection::pin,
                  SettingsAnchor::historyRetention);
    list << entry(QStringLiteral("stikto.settings.history.retention"),
                  {QStringLiteral("stikto.settings.history.retention.desc")}, SettingsSection::pin,
                  SettingsAnchor::historyRetention);
    list << entry(QStringLiteral("stikto.settings.history.clear"),
                  {QStringLiteral("stikto.settings.history.clear.desc")}, SettingsSection::pin,
                  SettingsAnchor::historyRetention);
    for (const StiktoHotkeyAction action : allCases<StiktoHotkeyAction>())
        list << entry(QStringLiteral("stikto.action.") + toRaw(action), {}, SettingsSection::shortcuts,
                      SettingsAnchor::shortcutsGlobal, toRaw(action));
    list << entry(QStringLiteral("stikto.shortcuts.groupHotkeys"),
                  {QStringLiteral("stikto.shortcuts.groupHotkeys.desc")}, SettingsSection::shortcuts,
                  SettingsAnchor::shortcutsGlobal);
    list << entry(QStringLiteral("about.privacy"), {}, SettingsSection::about, SettingsAnchor::aboutLinks);
    if (direct)
        list << entry(QStringLiteral("about.website"), {}, SettingsSection::about, SettingsAnchor::aboutLinks);
    if (updates) {
        list << entry(QStringLiteral("update.autoCheck"), {}, SettingsSection::about, SettingsAnchor::aboutUpdates);
        list << entry(QStringLiteral("update.checkNow"), {}, SettingsSection::about, SettingsAnchor::aboutUpdates);
    }
    return list;
}

}  // namespace StiktoApp::StiktoSettingsSearchIndex
