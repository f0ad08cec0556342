#include "NebrikShared/Capture/Settings/CaptureSettingsSearchEntries.h"

#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"

namespace NebrikShared::CaptureSettingsSearchEntries {

namespace {

QStringList keys(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

}  // namespace

QList<SettingsSearchEntry> entries(const BuildTarget& target)
{
    using S = SettingsSection;
    using A = SettingsAnchor;
    const bool direct = target.channel == BuildChannel::direct;
    const bool nebrik = target.product == BuildProduct::nebrik;
    const bool zelvar = target.product == BuildProduct::zelvar;

    QStringList effectKeys;
    for (const auto effect : RecordingEffectsController::offered(target))
        effectKeys.append(RecordingEffectsController::titleKey(effect));
    QString effectWords = QStringLiteral("鼠标特效 点按 高亮 涟漪 spotlight ripple 录屏");
    if (direct)
        effectWords += QStringLiteral(" 按键 key keystroke");

    QList<SettingsSearchEntry> list;
    const auto add = [&list](const char* title, const QStringList& extra, const QString& keywords, S section,
                             std::optional<A> anchor, std::optional<TranslationSubTab> subTab = std::nullopt) {
        list.append(SettingsSearchEntry::fromKeys(QString::fromUtf8(title), extra, keywords,
                                                  SettingsTarget(section, std::nullopt, subTab, anchor)));
    };

    add("screenshot.dropShadow", keys({"screenshot.dropShadow.desc"}),
        QStringLiteral("shadow 阴影 投影 截图 贴图 复制 保存 drop shadow screenshot"), S::screenshot,
        A::captureScreenshot);
    add("capture.hintPanel", keys({"capture.hintPanel.desc"}), QStringLiteral("hint 提示 快捷键 面板 cheat sheet 截图"),
        S::screenshot, A::captureScreenshot);
    add("ocr.languages", keys({"ocr.languages.desc"}),
        QStringLiteral("ocr 文字识别 识别 语言 text recognition live text 二维码"), S::screenshot, A::captureOCR);
    add("shortcuts.translateRegion.title", keys({"shortcuts.translateRegion.desc", "translate.section.shortcuts"}),
        QStringLiteral("translate translation 翻译 截图翻译 快捷键 shortcut hotkey 键 屏幕 区域 screenshot"),
        S::translation, A::translationShortcuts);
    add("translate.engines", keys({"translate.engines.desc", "translate.section"}),
        QStringLiteral(
            "translate translation 翻译 引擎 engine apple 本地 on-device deepseek openai claude anthropic deepl 添加"),
        S::translation, A::translationEngines);
    add("translate.target", keys({"translate.target.desc", "translate.secondary", "translate.secondary.ask"}),
        QStringLiteral("translate translation 翻译 目标语言 语言 language target"), S::translation,
        A::translationLanguages);
    add("translate.pack", keys({"translate.pack.installed", "translate.pack.download"}),
        QStringLiteral("translate translation 翻译 语言包 离线 offline pack download apple 本地"), S::translation,
        A::translationLanguages);
    add("translate.history.record", keys({"translate.history.record.desc", "translate.history.retention"}),
        QStringLiteral("translate translation 翻译 历史 history record 记录 保留 retention 隐私 privacy 删除"),
        S::translation, A::translationHistory);
    add("translate.sub.history", keys({"translate.history.desc", "translate.history.clear"}),
        QStringLiteral("translate translation 翻译 历史 history 记录 原文 译文 清空 clear 搜索"), S::translation,
        std::nullopt, TranslationSubTab::history);
    if (nebrik) {
        add("translate.cloud.apiKey",
            keys({"translate.cloud.apiKey.desc", "translate.engine.openai", "translate.engine.deepl"}),
            QStringLiteral("translate translation 翻译 api key 密钥 openai deepseek deepl 联网 cloud ai"),
            S::translation, A::translationEngines);
        add("translate.cloud.endpoint",
            keys({"translate.cloud.model", "translate.provider.add", "translate.kind.anthropic"}),
            QStringLiteral(
                "translate translation 翻译 endpoint 地址 model 模型 openai deepseek claude anthropic 测试 test"),
            S::translation, A::translationEngines);
        add("translate.auto", keys({"translate.auto.desc", "translate.auto.cloud"}),
            QStringLiteral("translate translation 翻译 自动 auto 复制即译 剪贴板 clipboard"), S::translation,
            A::translationBehavior);
    }
    if (direct)
        add("scroll.settings.auto", keys({"scroll.settings.auto.desc"}), QStringLiteral("scroll 滚动 长截图 自动 auto"),
            S::screenshot, A::captureScreenshot);
    add("capture.rec.format", keys({"capture.rec.format.desc"}), QStringLiteral("mp4 gif 格式 录屏"), S::recording,
        A::captureRecording);
    add("capture.rec.fps", {}, QStringLiteral("fps frame rate 帧率 mp4 录屏"), S::recording, A::captureRecording);
    add("capture.rec.gifFPS", {}, QStringLiteral("gif fps 帧率"), S::recording, A::captureRecording);
    add("capture.rec.scale", keys({"capture.rec.scale.desc"}), QStringLiteral("retina resolution 分辨率 清晰度 录屏"),
        S::recording, A::captureRecording);
    add("capture.rec.cursor", {}, QStringLiteral("cursor 光标 鼠标 录屏"), S::recording, A::captureRecording);
    add("capture.rec.countdown", {}, QStringLiteral("countdown 倒计时 录屏"), S::recording, A::captureRecording);
    add("record.bar.systemAudio", {}, QStringLiteral("audio 系统声音 音频 录屏"), S::recording, A::captureRecording);
    add("record.bar.mic", {}, QStringLiteral("microphone 麦克风 旁白 录屏"), S::recording, A::captureRecording);
    add("capture.rec.camera", keys({"capture.rec.camera.desc"}),
        QStringLiteral("camera webcam face 摄像头 头像 人像 主讲人 露脸 facecam 录屏"), S::recording, A::captureCamera);
    add("capture.rec.camera.device", keys({"capture.rec.camera.device.desc"}),
        QStringLiteral("camera device webcam 摄像头 设备 外接 continuity 选择"), S::recording, A::captureCamera);
    add("capture.rec.camera.shape",
        keys({"record.camera.shape.circle", "record.camera.shape.square", "record.camera.shape.wide",
              "record.camera.shape.classic"}),
        QStringLiteral("shape circle rounded 形状 圆形 圆角 头像 摄像头"), S::recording, A::captureCamera);
    add("capture.rec.camera.size",
        keys({"capture.rec.camera.size.desc", "record.camera.size.small", "record.camera.size.medium",
              "record.camera.size.large"}),
        QStringLiteral("size 大小 尺寸 头像 摄像头 小 中 大 缩放 scroll 滚轮"), S::recording, A::captureCamera);
    add("capture.rec.camera.mirror", keys({"capture.rec.camera.mirror.desc"}),
        QStringLiteral("mirror flip 镜像 翻转 左右 摄像头 头像"), S::recording, A::captureCamera);
    add("capture.rec.camera.background",
        keys({"capture.rec.camera.background.desc", "record.camera.background.none", "record.camera.background.blur",
              "record.camera.background.remove"}),
        QStringLiteral("background blur remove 背景 虚化 模糊 移除 抠图 虚拟背景 人像"), S::recording,
        A::captureCamera);
    add("capture.rec.camera.quality",
        keys({"capture.rec.camera.quality.desc", "record.camera.quality.hd720", "record.camera.quality.hd1080"}),
        QStringLiteral("quality resolution 画质 分辨率 清晰度 720 1080 摄像头"), S::recording, A::captureCamera);
    add("capture.audio.input", keys({"capture.audio.input.desc"}),
        QStringLiteral("microphone mic 麦克风 输入 设备 录音 audio input device"), S::audio, A::captureAudio);
    add("capture.audio.quality", {}, QStringLiteral("quality bitrate 音质 码率 录音 audio voice m4a aac"), S::audio,
        A::captureAudio);
    add("capture.audio.systemAudio", keys({"capture.audio.systemAudio.desc"}),
        QStringLiteral("system audio 系统声音 内录 录音 audio"), S::audio, A::captureAudio);
    add("capture.audio.maxLength", keys({"capture.audio.maxLength.desc"}),
        QStringLiteral("limit duration 时长 自动停止 上限 录音 audio"), S::audio, A::captureAudio);
    add("capture.rec.effects.color", keys({"capture.rec.effects.color.desc"}),
        QStringLiteral("color colour 颜色 特效 高亮 涟漪 spotlight ripple 黄 红 绿 蓝 白"), S::recording,
        A::captureRecording);
    add("record.bar.effects", effectKeys, effectWords, S::recording, A::captureRecording);
    if (direct)
        add("shortcuts.annotateModifier.title", keys({"shortcuts.annotateModifier.desc"}),
            QStringLiteral("标注 临时 录屏 annotate"), S::recording, A::captureRecording);
    add("capture.pin.opacity", keys({"capture.pin.opacity.desc"}),
        QStringLiteral("sticker 贴图 钉图 不透明度 透明度 opacity"), S::pin, A::capturePin);
    add("capture.pin.shadow", keys({"capture.pin.shadow.desc"}), QStringLiteral("sticker 贴图 钉图 阴影 shadow"),
        S::pin, A::capturePin);
    if (direct)
        add("screenshot.elementSnap", keys({"screenshot.elementSnap.desc"}),
            QStringLiteral("snap 吸附 对齐 元素 边缘 截图"), S::screenshot, A::captureScreenshot);
    add("capture.delay", keys({"capture.delay.desc"}),
        QStringLiteral("delay timer countdown 延时 延迟 倒计时 定时 菜单 hover"), S::screenshot, A::captureDelay);
    add("capture.saveFolder", keys({"capture.saveFolder.desc"}),
        QStringLiteral(
            "folder save location directory 保存 目录 文件夹 位置 路径 录屏 录音 audio recording movies pictures"),
        S::screenshot, A::captureSaveFolder);
    if (zelvar)
        add("library.limit", keys({"library.limit.desc"}),
            QStringLiteral("limit retention keep count 保留 数量 上限 清理 自动删除"), S::screenshot,
            A::captureSaveFolder);
    add("card.enabled", keys({"card.enabled.desc"}),
        QStringLiteral(
            "card thumbnail preview overlay disable turn off hide 卡片 缩略图 预览 提示 悬浮 关闭 关掉 不显示 "
            "角落 录屏 录音 recording audio screenshot"),
        S::screenshot, A::captureCard);
    add("card.corner", {}, QStringLiteral("corner position 位置 角落 右下 左下 右上 左上"), S::screenshot,
        A::captureCard);
    add("card.dismiss", keys({"card.dismiss.desc"}), QStringLiteral("dismiss timeout duration 自动消失 停留 时长 秒"),
        S::screenshot, A::captureCard);
    return list;
}

}  // namespace NebrikShared::CaptureSettingsSearchEntries
