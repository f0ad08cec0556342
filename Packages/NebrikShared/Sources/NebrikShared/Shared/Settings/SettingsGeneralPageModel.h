#pragma once
// What the General page shows for a build: the rows of its behaviour and
// appearance groups, with their texts. Three rows belong to the clipboard
// product only (show at start-up, sound on copy, accent colour); the automatic
// update row needs an update controller. A row left out takes its divider
// with it, so dividers only ever stand between two rows.
#include "NebrikShared/RawEnum.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace NebrikShared::SettingsGeneralPageModel {

enum class BehaviorRow : std::uint8_t { launchAtLogin, showAtStartup, autoUpdate, playSound };
RawTexts<u"launchAtLogin", u"showAtStartup", u"autoUpdate", u"playSound"> rawValues(BehaviorRow);

enum class AppearanceRow : std::uint8_t { theme, language, accent };
RawTexts<u"theme", u"language", u"accent"> rawValues(AppearanceRow);

QList<BehaviorRow> behaviorRows(const BuildTarget& target, bool hasUpdater);
QList<AppearanceRow> appearanceRows(const BuildTarget& target);

// "general.<row>" and "general.<row>.desc"; the theme row's description is
// "general.appearance.desc".
QString titleKey(BehaviorRow row);
QString descriptionKey(BehaviorRow row);
QString titleKey(AppearanceRow row);
QString descriptionKey(AppearanceRow row);

}  // namespace NebrikShared::SettingsGeneralPageModel
