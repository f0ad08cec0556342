#include "NebrikShared/Shared/Settings/SettingsStore.h"

#include "NebrikCore/Models/CategorySeeding.h"
#include "NebrikShared/Shared/System/NebrikLog.h"
#include "Platform/Json/JsonCodec.h"

#include <cmath>
#include <limits>

namespace NebrikShared {

using NebrikCore::CaptureConfig;
namespace CategorySeeding = NebrikCore::CategorySeeding;
using NebrikCore::FilterCategory;

namespace {

using Hotkey = std::optional<GlobalHotkeyBinding> AppSettings::*;

// The three keys of one hot key and the binding it falls back to (none for the
// opt-in hot keys).
struct HotkeyKeys {
    Hotkey field;
    const char* enabledKey;
    const char* keyCodeKey;
    const char* modifiersKey;
    std::optional<GlobalHotkeyBinding> fallback;
};

const QList<HotkeyKeys>& hotkeyTable()
{
    using B = GlobalHotkeyBinding;
    static const QList<HotkeyKeys> table = {
        {&AppSettings::openPanelHotkey, "openPanelHotkeyEnabled", "globalHotkeyKeyCode", "globalHotkeyModifiers",
         B::defaultOpenPanel},
        {&AppSettings::pinFirstItemHotkey, "pinFirstItemHotkeyEnabled", "pinFirstItemHotkeyKeyCode",
         "pinFirstItemHotkeyModifiers", B::defaultPinFirstItem},
        {&AppSettings::screenshotHotkey, "screenshotHotkeyEnabled", "screenshotHotkeyKeyCode",
         "screenshotHotkeyModifiers", B::defaultScreenshot},
        {&AppSettings::captureTextHotkey, "captureTextHotkeyEnabled", "captureTextHotkeyKeyCode",
         "captureTextHotkeyModifiers", std::nullopt},
        {&AppSettings::scrollCaptureHotkey, "scrollCaptureHotkeyEnabled", "scrollCaptureHotkeyKeyCode",
         "scrollCaptureHotkeyModifiers", std::nullopt},
        {&AppSettings::delayedScreenshotHotkey, "delayedScreenshotHotkeyEnabled", "delayedScreenshotHotkeyKeyCode",
         "delayedScreenshotHotkeyModifiers", std::nullopt},
        {&AppSettings::recordingHotkey, "recordingHotkeyEnabled", "recordingHotkeyKeyCode", "recordingHotkeyModifiers",
         B::defaultRecording},
        {&AppSettings::recordingPauseHotkey, "recordingPauseHotkeyEnabled", "recordingPauseHotkeyKeyCode",
         "recordingPauseHotkeyModifiers", std::nullopt},
        {&AppSettings::audioRecordingHotkey, "audioRecordingHotkeyEnabled", "audioRecordingHotkeyKeyCode",
         "audioRecordingHotkeyModifiers", std::nullopt},
        {&AppSettings::audioRecordingPauseHotkey, "audioRecordingPauseHotkeyEnabled",
         "audioRecordingPauseHotkeyKeyCode", "audioRecordingPauseHotkeyModifiers", std::nullopt},
        {&AppSettings::presentationHotkey, "presentationHotkeyEnabled", "presentationHotkeyKeyCode",
         "presentationHotkeyModifiers", std::nullopt},
        {&AppSettings::presentationAnnotateHotkey, "presentationAnnotateHotkeyEnabled",
         "presentationAnnotateHotkeyKeyCode", "presentationAnnotateHotkeyModifiers", std::nullopt},
        {&AppSettings::translateRegionHotkey, "translateRegionHotkeyEnabled", "translateRegionHotkeyKeyCode",
         "translateRegionHotkeyModifiers", B::defaultTranslateRegion},
    };
    return table;
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// A value of an integer kind, or a finite whole double within range; a Boolean
// or a string is not an integer.
std::optional<qint64> exactInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    default: return std::nullopt;
    }
}

bool isStoredUInt32(qint64 value)
{
    return value >= 0 && value <= qint64(std::numeric_limits<std::uint32_t>::max());
}

// A string read: no value when the key holds none or another kind of value.
std::optional<QString> optionalString(const Platform::UserDefaults& defaults, const QString& name)
{
    const QVariant value = defaults.object(name);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QString> optionalString(const Platform::UserDefaults& defaults, const char* name)
{
    return optionalString(defaults, key(name));
}

template <typename Enum>
Enum enumRead(const Platform::UserDefaults& defaults, const char* name, Enum fallback)
{
    const std::optional<QString> raw = optionalString(defaults, name);
    if (!raw)
        return fallback;
    return fromRaw<Enum>(*raw).value_or(fallback);
}

// A double read; a non-finite value counts as no number (0.0), like any other
// value the conversion cannot read.
double doubleRead(const Platform::UserDefaults& defaults, const char* name)
{
    const double d = defaults.doubleValue(key(name));
    return std::isfinite(d) ? d : 0.0;
}

std::optional<double> optionalDouble(const Platform::UserDefaults& defaults, const char* name)
{
    if (!defaults.object(key(name)).isValid())
        return std::nullopt;
    return doubleRead(defaults, name);
}

std::optional<GlobalHotkeyBinding> hotkeyRead(const Platform::UserDefaults& defaults, const HotkeyKeys& keys)
{
    const QString enabled = key(keys.enabledKey);
    if (defaults.object(enabled).isValid() && !defaults.boolValue(enabled))
        return std::nullopt;
    if (!defaults.object(key(keys.keyCodeKey)).isValid())
        return keys.fallback;
    const qint64 code = defaults.integer(key(keys.keyCodeKey));
    const qint64 modifiers = defaults.integer(key(keys.modifiersKey));
    // Values outside 32 bits were never written by this program: treat them as
    // invalid modifiers.
    if (!isStoredUInt32(code) || !isStoredUInt32(modifiers))
        return keys.fallback;
    const GlobalHotkeyBinding binding{std::uint32_t(code), std::uint32_t(modifiers)};
    return binding.isValid() ? std::optional(binding) : keys.fallback;
}

void writeDouble(Platform::UserDefaults& defaults, const char* name, double value)
{
    // NaN and infinity are never stored; the previous value stays.
    if (std::isfinite(value))
        defaults.set(key(name), value);
}

void writeOptional(Platform::UserDefaults& defaults, const char* name, const std::optional<QString>& value)
{
    if (value)
        defaults.set(key(name), *value);
    else
        defaults.remove(key(name));
}

std::optional<QList<FilterCategory>> decodeCategories(const QVariant& value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    try {
        return FilterCategory::decodeList(value.toByteArray());
    } catch (const std::exception&) {
        return std::nullopt;  // counts as nothing stored
    }
}

std::optional<QList<BlockedAppEntry>> decodeBlockedApps(const QVariant& value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    try {
        return BlockedAppEntry::decodeList(value.toByteArray());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The enumeration keys and whether a stored string is one of their raw values.
struct EnumKey {
    const char* name;
    bool (*known)(const QString&);
};

template <typename Enum>
bool knownRaw(const QString& raw)
{
    return fromRaw<Enum>(raw).has_value();
}

const QList<EnumKey>& enumKeys()
{
    static const QList<EnumKey> keys = {
        {"panelDisplayMode", knownRaw<PanelDisplayMode>},
        {"openWindowPosition", knownRaw<OpenWindowPosition>},
        {"appearanceMode", knownRaw<AppearanceMode>},
        {"accentColor", knownRaw<AccentColor>},
        {"appLanguage", knownRaw<AppLanguage>},
        {"captureCardCorner", knownRaw<CaptureCardCorner>},
        {"recordingCameraShape", knownRaw<RecordingCameraShape>},
        {"recordingCameraBackground", knownRaw<RecordingCameraBackground>},
        {"recordingCameraQuality", knownRaw<RecordingCameraQuality>},
        {"audioRecordingQuality", knownRaw<AudioRecordingQuality>},
        {"annotationDrawModifier", knownRaw<DoubleTapModifier>},
        {"presentationDrawModifier", knownRaw<DoubleTapModifier>},
        {"doubleTapModifier", knownRaw<DoubleTapModifier>},
        {"pinFirstItemDoubleTapModifier", knownRaw<DoubleTapModifier>},
        {"captureMode", knownRaw<CaptureConfig::Mode>},
    };
    return keys;
}

}  // namespace

SettingsStore::SettingsStore(Platform::UserDefaults& defaults) : m_defaults(defaults)
{
    m_defaults.registerDefaults(registrationDefaults());
}

QVariantMap SettingsStore::registrationDefaults()
{
    const AppSettings& d = AppSettings::defaultSettings();
    const auto code = [](const std::optional<GlobalHotkeyBinding>& b) { return QVariant(qint64(b->keyCode)); };
    const auto modifiers = [](const std::optional<GlobalHotkeyBinding>& b) {
        return QVariant(qint64(b->carbonModifiers));
    };
    return QVariantMap{
        {key("launchAtLogin"), d.launchAtLogin},
        {key("showPanelAtStartup"), d.showPanelAtStartup},
        {key("playSoundOnCopy"), d.playSoundOnCopy},
        {key("panelDisplayMode"), toRaw(d.panelDisplayMode)},
        {key("barHeight"), d.barHeight},
        {key("openWindowPosition"), toRaw(d.openWindowPosition)},
        {key("returnToTopAfterPaste"), d.returnToTopAfterPaste},
        {key("historyLimit"), d.historyLimit},
        {key("retentionDays"), d.retentionDays},
        {key("ocrEnabled"), d.ocrEnabled},
        {key("paused"), d.paused},
        {key("windowWidth"), d.windowWidth},
        {key("windowHeight"), d.windowHeight},
        {key("listWidth"), d.listWidth},
        {key("globalHotkeyKeyCode"), code(d.openPanelHotkey)},
        {key("globalHotkeyModifiers"), modifiers(d.openPanelHotkey)},
        {key("pinFirstItemHotkeyKeyCode"), code(d.pinFirstItemHotkey)},
        {key("pinFirstItemHotkeyModifiers"), modifiers(d.pinFirstItemHotkey)},
        {key("screenshotHotkeyKeyCode"), code(d.screenshotHotkey)},
        {key("screenshotHotkeyModifiers"), modifiers(d.screenshotHotkey)},
        {key("recordingHotkeyKeyCode"), code(d.recordingHotkey)},
        {key("recordingHotkeyModifiers"), modifiers(d.recordingHotkey)},
        {key("recordingFPS"), d.recordingFPS},
        {key("recordingGIFFPS"), d.recordingGIFFPS},
        {key("recordingScale"), d.recordingScale},
        {key("recordingShowsCursor"), d.recordingShowsCursor},
        {key("recordingCountdown"), d.recordingCountdown},
        {key("doubleTapModifier"), toRaw(d.doubleTapModifier)},
        {key("annotationDrawModifier"), toRaw(d.annotationDrawModifier)},
        {key("presentationDrawModifier"), toRaw(d.presentationDrawModifier)},
        {key("pinFirstItemDoubleTapModifier"), toRaw(d.pinFirstItemDoubleTapModifier)},
        {key("textSnippetExpansionEnabled"), d.textSnippetExpansionEnabled},
        {key("textExpansionPrefix"), d.textExpansionPrefix},
        {key("textExpansionCaseSensitive"), d.textExpansionCaseSensitive},
        {key("textExpansionDirectTextLimit"), d.textExpansionDirectTextLimit},
        {key("screenshotElementSnap"), d.screenshotElementSnap},
        {key("scrollCaptureAutoScroll"), d.scrollCaptureAutoScroll},
        {key("previewVisible"), d.previewVisible},
        {key("resetSearchOnPanelHide"), d.resetSearchOnPanelHide},
        {key("syncEnabled"), d.syncEnabled},
        {key("syncImageAssetLimitMB"), d.syncImageAssetLimitMB},
        {key("syncAssetPrefetchMB"), d.syncAssetPrefetchMB},
        {key("syncFileContentMB"), d.syncFileContentMB},
    };
}

void SettingsStore::preserveUnreadable(const QString& storedKey,
                                       const std::function<bool(const QVariant&)>& readable) const
{
    if (!m_defaults.hasPersistentValue(storedKey))
        return;
    const QVariant stored = m_defaults.object(storedKey);
    if (readable(stored))
        return;
    const QString backupKey = storedKey + QLatin1String(backupSuffix);
    if (m_defaults.object(backupKey) == stored)
        return;
    if (m_defaults.set(backupKey, stored))
        NebrikLog::app(QStringLiteral("settings: \"%1\" holds a value this version cannot read; kept it under \"%2\"")
                           .arg(storedKey, backupKey));
}

AppSettings SettingsStore::load() const
{
    const Platform::UserDefaults& d = m_defaults;
    const auto boolRead = [&](const char* name) { return d.boolValue(key(name)); };
    const auto intRead = [&](const char* name) { return d.integer(key(name)); };
    const auto checkedInt = [&](const char* name, qint64 fallback) {
        return exactInteger(d.object(key(name))).value_or(fallback);
    };

    AppSettings s;
    s.launchAtLogin = boolRead("launchAtLogin");
    s.showPanelAtStartup = boolRead("showPanelAtStartup");
    s.playSoundOnCopy = boolRead("playSoundOnCopy");
    s.panelDisplayMode = enumRead(d, "panelDisplayMode", PanelDisplayMode::window);
    const double barHeight = doubleRead(d, "barHeight");
    s.barHeight = barHeight > 0 ? AppSettings::clampedBarHeight(barHeight) : 340;
    s.openWindowPosition = enumRead(d, "openWindowPosition", OpenWindowPosition::activeScreenCenter);
    s.windowOriginX = optionalDouble(d, "windowOriginX");
    s.windowOriginY = optionalDouble(d, "windowOriginY");
    s.returnToTopAfterPaste = boolRead("returnToTopAfterPaste");
    s.historyLimit = intRead("historyLimit");
    s.retentionDays = intRead("retentionDays");
    s.ocrEnabled = true;
    s.paused = boolRead("paused");
    s.pausedUntil = optionalDouble(d, "pausedUntil");
    s.appearanceMode = enumRead(d, "appearanceMode", AppearanceMode::system);
    s.accentColor = enumRead(d, "accentColor", AccentColor::graphite);
    s.appLanguage = enumRead(d, "appLanguage", AppLanguage::system);
    s.windowWidth = doubleRead(d, "windowWidth");
    s.windowHeight = doubleRead(d, "windowHeight");
    s.listWidth = doubleRead(d, "listWidth");
    for (const HotkeyKeys& keys : hotkeyTable())
        s.*keys.field = hotkeyRead(d, keys);
    s.screenshotDelaySeconds = checkedInt("screenshotDelaySeconds", 5);
    const QVariant cardEnabled = d.object(key("captureCardEnabled"));
    s.captureCardEnabled = cardEnabled.typeId() == QMetaType::Bool ? cardEnabled.toBool() : true;
    s.captureCardCorner = enumRead(d, "captureCardCorner", CaptureCardCorner::bottomRight);
    s.captureCardDismissSeconds = checkedInt("captureCardDismissSeconds", 10);
    s.captureLibraryLimit = checkedInt("captureLibraryLimit", 0);
    s.captureHandledBySiblingApp = boolRead("captureHandledBySiblingApp");
    s.screenshotElementSnap = boolRead("screenshotElementSnap");
    s.scrollCaptureAutoScroll = boolRead("scrollCaptureAutoScroll");
    s.recordingFPS = intRead("recordingFPS");
    s.recordingGIFFPS = intRead("recordingGIFFPS");
    s.recordingScale = intRead("recordingScale");
    s.recordingShowsCursor = boolRead("recordingShowsCursor");
    s.recordingCountdown = intRead("recordingCountdown");
    s.recordingCaptureSystemAudio = boolRead("recordingCaptureSystemAudio");
    s.recordingCaptureMic = boolRead("recordingCaptureMic");
    s.recordingCameraEnabled = boolRead("recordingCameraEnabled");
    s.recordingCameraDeviceID = optionalString(d, "recordingCameraDeviceID");
    const qint64 cameraSize = checkedInt("recordingCameraSize", 0);
    s.recordingCameraSize = cameraSize > 0 ? std::max<qint64>(cameraSize, 72) : 0;
    s.recordingCameraShape = enumRead(d, "recordingCameraShape", RecordingCameraShape::circle);
    s.recordingCameraMirrored = boolRead("recordingCameraMirrored");
    s.recordingCameraBackground = enumRead(d, "recordingCameraBackground", RecordingCameraBackground::none);
    s.recordingCameraQuality = enumRead(d, "recordingCameraQuality", RecordingCameraQuality::hd720);
    s.audioRecordingInputDeviceID = optionalString(d, "audioRecordingInputDeviceID");
    s.audioRecordingMaxMinutes = intRead("audioRecordingMaxMinutes");
    s.audioRecordingQuality = enumRead(d, "audioRecordingQuality", AudioRecordingQuality::standard);
    s.audioRecordingCapturesSystemAudio = boolRead("audioRecordingCapturesSystemAudio");
    s.annotationDrawModifier = enumRead(d, "annotationDrawModifier", DoubleTapModifier::control);
    s.autoTranslateClipboard = boolRead("autoTranslateClipboard");
    s.autoTranslateAllowsCloud = boolRead("autoTranslateAllowsCloud");
    s.presentationDrawModifier = enumRead(d, "presentationDrawModifier", DoubleTapModifier::control);
    s.doubleTapModifier = enumRead(d, "doubleTapModifier", DoubleTapModifier::off);
    s.pinFirstItemDoubleTapModifier = enumRead(d, "pinFirstItemDoubleTapModifier", DoubleTapModifier::off);
    s.textSnippetExpansionEnabled = boolRead("textSnippetExpansionEnabled");
    const std::optional<QString> prefix = optionalString(d, "textExpansionPrefix");
    s.textExpansionPrefix = prefix && !prefix->isEmpty() ? *prefix : QStringLiteral(";");
    s.textExpansionCaseSensitive = boolRead("textExpansionCaseSensitive");
    s.textExpansionDirectTextLimit = 512;
    s.blockedApps = decodeBlockedApps(d.object(blockedAppsKey)).value_or(QList<BlockedAppEntry>());
    s.captureMode = enumRead(d, "captureMode", CaptureConfig::Mode::blacklist);
    s.previewVisible = boolRead("previewVisible");
    s.resetSearchOnPanelHide = boolRead("resetSearchOnPanelHide");
    s.syncEnabled = boolRead("syncEnabled");
    s.syncImageAssetLimitMB = intRead("syncImageAssetLimitMB");
    s.syncAssetPrefetchMB = intRead("syncAssetPrefetchMB");
    s.syncFileContentMB = intRead("syncFileContentMB");

    // Categories: resolve what is stored; once per installation also add the
    // newer built-ins and write the result back.
    QList<FilterCategory> categories = CategorySeeding::resolve(decodeCategories(d.object(categoriesKey)));
    if (!d.boolValue(categoriesSeededKey)) {
        categories = CategorySeeding::injectingNewBuiltins(categories);
        try {
            const QByteArray encoded = FilterCategory::encodeList(categories);
            preserveUnreadable(categoriesKey, [](const QVariant& v) { return decodeCategories(v).has_value(); });
            m_defaults.set(categoriesKey, encoded);
        } catch (const std::exception&) {
            // Nothing is written when the list cannot be encoded; the marker still is.
        }
        m_defaults.set(categoriesSeededKey, true);
    }
    s.categories = categories;
    return s;
}

void SettingsStore::save(const AppSettings& s) const
{
    Platform::UserDefaults& d = m_defaults;
    const auto put = [&](const char* name, const QVariant& value) { d.set(key(name), value); };

    // Values this version cannot read are kept aside before they are written over.
    for (const EnumKey& enumKey : enumKeys())
        preserveUnreadable(key(enumKey.name), [known = enumKey.known](const QVariant& v) {
            return v.typeId() == QMetaType::QString && known(v.toString());
        });
    preserveUnreadable(categoriesKey, [](const QVariant& v) { return decodeCategories(v).has_value(); });
    preserveUnreadable(blockedAppsKey, [](const QVariant& v) { return decodeBlockedApps(v).has_value(); });

    put("launchAtLogin", s.launchAtLogin);
    put("showPanelAtStartup", s.showPanelAtStartup);
    put("playSoundOnCopy", s.playSoundOnCopy);
    put("panelDisplayMode", toRaw(s.panelDisplayMode));
    writeDouble(d, "barHeight", AppSettings::clampedBarHeight(s.barHeight));
    put("openWindowPosition", toRaw(s.openWindowPosition));
    // The origin is a pair: written only when both halves are there.
    if (s.windowOriginX && s.windowOriginY && std::isfinite(*s.windowOriginX) && std::isfinite(*s.windowOriginY)) {
        put("windowOriginX", *s.windowOriginX);
        put("windowOriginY", *s.windowOriginY);
    }
    put("returnToTopAfterPaste", s.returnToTopAfterPaste);
    put("historyLimit", s.historyLimit);
    put("retentionDays", s.retentionDays);
    put("ocrEnabled", s.ocrEnabled);
    put("paused", s.paused);
    if (s.pausedUntil)
        writeDouble(d, "pausedUntil", *s.pausedUntil);
    else
        d.remove(key("pausedUntil"));
    put("appearanceMode", toRaw(s.appearanceMode));
    put("accentColor", toRaw(s.accentColor));
    put("appLanguage", toRaw(s.appLanguage));
    writeDouble(d, "windowWidth", s.windowWidth);
    writeDouble(d, "windowHeight", s.windowHeight);
    writeDouble(d, "listWidth", s.listWidth);
    for (const HotkeyKeys& keys : hotkeyTable()) {
        const std::optional<GlobalHotkeyBinding>& binding = s.*keys.field;
        put(keys.enabledKey, binding.has_value());
        // Turning a hot key off keeps its last binding in storage.
        if (binding) {
            put(keys.keyCodeKey, qint64(binding->keyCode));
            put(keys.modifiersKey, qint64(binding->carbonModifiers));
        }
    }
    put("screenshotDelaySeconds", s.screenshotDelaySeconds);
    put("captureCardEnabled", s.captureCardEnabled);
    put("captureCardCorner", toRaw(s.captureCardCorner));
    put("captureCardDismissSeconds", s.captureCardDismissSeconds);
    put("captureLibraryLimit", s.captureLibraryLimit);
    put("captureHandledBySiblingApp", s.captureHandledBySiblingApp);
    put("screenshotElementSnap", s.screenshotElementSnap);
    put("scrollCaptureAutoScroll", s.scrollCaptureAutoScroll);
    put("recordingFPS", s.recordingFPS);
    put("recordingGIFFPS", s.recordingGIFFPS);
    put("recordingScale", s.recordingScale);
    put("recordingShowsCursor", s.recordingShowsCursor);
    put("recordingCountdown", s.recordingCountdown);
    put("recordingCaptureSystemAudio", s.recordingCaptureSystemAudio);
    put("recordingCaptureMic", s.recordingCaptureMic);
    put("recordingCameraEnabled", s.recordingCameraEnabled);
    writeOptional(d, "recordingCameraDeviceID", s.recordingCameraDeviceID);
    put("recordingCameraSize", s.recordingCameraSize);
    put("recordingCameraShape", toRaw(s.recordingCameraShape));
    put("recordingCameraMirrored", s.recordingCameraMirrored);
    put("recordingCameraBackground", toRaw(s.recordingCameraBackground));
    put("recordingCameraQuality", toRaw(s.recordingCameraQuality));
    writeOptional(d, "audioRecordingInputDeviceID", s.audioRecordingInputDeviceID);
    put("audioRecordingMaxMinutes", s.audioRecordingMaxMinutes);
    put("audioRecordingQuality", toRaw(s.audioRecordingQuality));
    put("audioRecordingCapturesSystemAudio", s.audioRecordingCapturesSystemAudio);
    put("annotationDrawModifier", toRaw(s.annotationDrawModifier));
    put("autoTranslateClipboard", s.autoTranslateClipboard);
    put("autoTranslateAllowsCloud", s.autoTranslateAllowsCloud);
    put("presentationDrawModifier", toRaw(s.presentationDrawModifier));
    put("doubleTapModifier", toRaw(s.doubleTapModifier));
    put("pinFirstItemDoubleTapModifier", toRaw(s.pinFirstItemDoubleTapModifier));
    put("textSnippetExpansionEnabled", s.textSnippetExpansionEnabled);
    put("textExpansionPrefix", s.textExpansionPrefix.isEmpty() ? QStringLiteral(";") : s.textExpansionPrefix);
    put("textExpansionCaseSensitive", s.textExpansionCaseSensitive);
    put("textExpansionDirectTextLimit", qint64(512));
    put("captureMode", toRaw(s.captureMode));
    put("previewVisible", s.previewVisible);
    put("resetSearchOnPanelHide", s.resetSearchOnPanelHide);
    put("syncEnabled", s.syncEnabled);
    put("syncImageAssetLimitMB", s.syncImageAssetLimitMB);
    put("syncAssetPrefetchMB", s.syncAssetPrefetchMB);
    put("syncFileContentMB", s.syncFileContentMB);

    // The two lists; when one cannot be encoded its key is removed.
    const auto putList = [&](const QString& listKey, const std::function<QByteArray()>& encode) {
        try {
            d.set(listKey, encode());
        } catch (const std::exception&) {
            d.remove(listKey);
        }
    };
    putList(blockedAppsKey, [&] { return BlockedAppEntry::encodeList(s.blockedApps); });
    putList(categoriesKey, [&] { return FilterCategory::encodeList(s.categories); });
}

}  // namespace NebrikShared
