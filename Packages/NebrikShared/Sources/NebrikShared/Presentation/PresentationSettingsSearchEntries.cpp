#include "NebrikShared/Presentation/PresentationSettingsSearchEntries.h"

#include "NebrikShared/Presentation/PresentationPreferences.h"

namespace NebrikShared::PresentationSettingsSearchEntries {

QList<SettingsSearchEntry> entries(const BuildTarget& target)
{
    const auto at = [](SettingsAnchor anchor) {
        return SettingsTarget(SettingsSection::presentation, std::nullopt, std::nullopt, anchor);
    };
    const auto entry = [](const char* title, const QStringList& extra, const char* keywords, const SettingsTarget& to) {
        return SettingsSearchEntry::fromKeys(QString::fromLatin1(title), extra, QString::fromUtf8(keywords), to);
    };
    QStringList effectTitles;
    for (PresentationEffect effect : PresentationEffects::offered(target))
        effectTitles.append(PresentationEffects::titleKey(effect));
    QList<SettingsSearchEntry> made{
        entry("shortcuts.presentation.title", {QStringLiteral("shortcuts.presentation.desc")},
              "present presentation annotate 演示 屏幕演示 讲解 白板 标注 draw on screen",
              at(SettingsAnchor::presentationShortcuts)),
        entry("shortcuts.presentationAnnotate.title", {QStringLiteral("shortcuts.presentationAnnotate.desc")},
              "annotate passthrough click-through 穿透 点击穿透 标注 切换 演示",
              at(SettingsAnchor::presentationShortcuts)),
        entry("present.settings.startAnnotating", {QStringLiteral("present.settings.startAnnotating.desc")},
              "start annotate 默认 进入 标注 穿透 演示", at(SettingsAnchor::presentationGeneral)),
        entry("present.settings.scope",
              {QStringLiteral("present.settings.scope.desc"), QStringLiteral("present.scope.current"),
               QStringLiteral("present.scope.all")},
              "screen display monitor current all 屏幕 显示器 当前 所有 多屏 范围 演示",
              at(SettingsAnchor::presentationGeneral)),
        entry("present.settings.lifetime", {QStringLiteral("present.settings.lifetime.desc")},
              "fade auto erase 自动消失 淡出 墨迹 演示 timer", at(SettingsAnchor::presentationInk)),
        entry("present.settings.backdrop", {QStringLiteral("present.settings.backdrop.desc")},
              "whiteboard blackboard dim 白板 黑板 背景 变暗 演示", at(SettingsAnchor::presentationInk)),
        entry("present.settings.zoom", {QStringLiteral("present.settings.zoom.desc")},
              "magnifier zoom loupe 放大镜 放大 倍数 演示", at(SettingsAnchor::presentationInk)),
        entry("present.settings.effects", effectTitles, "spotlight cursor ripple 聚光灯 光标 高亮 涟漪 特效 演示",
              at(SettingsAnchor::presentationEffects)),
        entry("present.settings.spotlightRadius", {QStringLiteral("present.settings.spotlightRadius.desc")},
              "spotlight radius size 聚光灯 半径 大小 演示", at(SettingsAnchor::presentationEffects)),
    };
    if (target.channel == BuildChannel::direct)
        made.append(entry("present.settings.holdModifier", {QStringLiteral("present.settings.holdModifier.desc")},
                          "hold modifier control 按住 修饰键 临时 标注 演示", at(SettingsAnchor::presentationGeneral)));
    return made;
}

}  // namespace NebrikShared::PresentationSettingsSearchEntries
