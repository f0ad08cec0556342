#include "NebrikShared/Shared/Settings/SettingsNavigation.h"

namespace NebrikShared {

QString titleKey(SettingsSection section)
{
    return QStringLiteral("tab.") + toRaw(section);
}

QString symbol(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general: return QStringLiteral("slider.horizontal.3");
    case SettingsSection::clipboard: return QStringLiteral("doc.on.clipboard");
    case SettingsSection::screenshot: return QStringLiteral("camera.viewfinder");
    case SettingsSection::recording: return QStringLiteral("record.circle");
    case SettingsSection::audio: return QStringLiteral("mic");
    case SettingsSection::presentation: return QStringLiteral("person.and.background.dotted");
    case SettingsSection::pin: return QStringLiteral("pin");
    case SettingsSection::translation: return QStringLiteral("translate");
    case SettingsSection::shortcuts: return QStringLiteral("keyboard");
    case SettingsSection::about: return QStringLiteral("info.circle");
    case SettingsSection::privacy: return QStringLiteral("shield");
    }
    return {};
}

double symbolRotation(SettingsSection section)
{
    return section == SettingsSection::pin ? 45.0 : 0.0;
}

const QList<SettingsSection>& mainSettingsSections()
{
    static const QList<SettingsSection> sections = [] {
        QList<SettingsSection> all = allCases<SettingsSection>();
        all.removeAll(SettingsSection::privacy);
        return all;
    }();
    return sections;
}

QString titleKey(ClipboardSubTab tab)
{
    return QStringLiteral("clipboard.sub.") + toRaw(tab);
}

QString titleKey(TranslationSubTab tab)
{
    return QStringLiteral("translate.sub.") + toRaw(tab);
}

}  // namespace NebrikShared
