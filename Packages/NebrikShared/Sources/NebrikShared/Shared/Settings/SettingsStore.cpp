#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "NebrikShared/RawEnum.h"

#include "NebrikCore/Models/CategorySeeding.h"
#include "NebrikShared/Shared/Settings/SettingsRules.h"
#include "NebrikShared/Shared/System/NebrikLog.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace NebrikShared {

using NebrikCore::CaptureConfig;
namespace CategorySeeding = NebrikCore::CategorySeeding;
using NebrikCore::FilterCategory;
using Platform::UserDefaults;

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// The defaults record: the registered values and the fallbacks of the reads.
template <auto Field>
const auto& defaultOf()
{
    return AppSettings::defaultSettings().*Field;
}

// The type of the settings field a member pointer names.
template <auto Field>
using FieldType = std::remove_cvref_t<decltype(std::declval<AppSettings>().*Field)>;

// --- Reading values --------------------------------------------------------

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
std::optional<QString> optionalString(const UserDefaults& defaults, const QString& name)
{
    const QVariant value = defaults.object(name);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A double read; a non-finite value counts as no number (0.0), like any other
// value the conversion cannot read.
double doubleRead(const UserDefaults& defaults, const QString& name)
{
    const double d = defaults.doubleValue(name);
    return std::isfinite(d) ? d : 0.0;
}

std::optional<double> optionalDouble(const UserDefaults& defaults, const QString& name)
{
    if (!defaults.object(name).isValid())
        return std::nullopt;
    return doubleRead(defaults, name);
}

void writeDouble(UserDefaults& defaults, const QString& name, double value)
{
    // NaN and infinity are never stored; the previous value stays.
    if (std::isfinite(value))
        defaults.set(name, value);
}

template <typename List>
std::optional<QList<List>> decodeList(const QVariant& value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    try {
        return List::decodeList(value.toByteArray());
    } catch (const std::exception&) {
        return std::nullopt;  // counts as nothing stored
    }
}

template <typename List>
bool decodesAsList(const QVariant& value)
{
    return decodeList<List>(value).has_value();
}

// When one list cannot be encoded its key is removed.
template <typename List>
void writeList(UserDefaults& defaults, const QString& name, const QList<List>& list)
{
    try {
        defaults.set(name, List::encodeList(list));
    } catch (const std::exception&) {
        defaults.remove(name);
    }
}

// Keeps the stored value of `name` under "<name>.backup" when it is there and
// this version cannot read it; called before writing over it.
void preserveUnreadable(UserDefaults& defaults, const QString& name, bool (*readable)(const QVariant&))
{
    if (!readable || !defaults.hasPersistentValue(name))
        return;
    const QVariant stored = defaults.object(name);
    if (readable(stored))
        return;
    const QString backupKey = name + QLatin1String(SettingsStore::backupSuffix);
    if (defaults.object(backupKey) == stored)
        return;
    if (defaults.set(backupKey, stored))
        NebrikLog::app(QStringLiteral("settings: \"%1\" holds a value this version cannot read; kept it under \"%2\"")
                           .arg(name, backupKey));
}

// --- The key table ---------------------------------------------------------

// One key: its registered value (none when it is not registered), how it is read
// into its field and written from it, and which stored values this version can
// read (none when every value reads).
struct KeyRule {
    const char* name;
    QVariant (*registered)(const AppSettings& defaults);
    void (*load)(const UserDefaults& defaults, const QString& name, AppSettings& settings);
    void (*save)(UserDefaults& defaults, const QString& name, const AppSettings& settings);
    bool (*readable)(const QVariant& stored) = nullptr;
};

enum class Registration { none, registered };

template <auto Field>
QVariant registeredValue(const AppSettings& defaults)
{
    return QVariant(defaults.*Field);
}

template <auto Field>
QVariant registeredRaw(const AppSettings& defaults)
{
    return toRaw(defaults.*Field);
}

template <auto Field>
void putField(UserDefaults& defaults, const QString& name, const AppSettings& settings)
{
    defaults.set(name, settings.*Field);
}

template <auto Field>
auto registrationOf(Registration registration) -> QVariant (*)(const AppSettings&)
{
    return registration == Registration::registered ? &registeredValue<Field> : nullptr;
}

// A Boolean, read with the defaults' conversions.
template <auto Field>
KeyRule flag(const char* name, Registration registration = Registration::registered)
{
    return {name, registrationOf<Field>(registration),
            [](const UserDefaults& d, const QString& k, AppSettings& s) { s.*Field = d.boolValue(k); },
            &putField<Field>};
}

// An integer, read with the defaults' conversions (saturating).
template <auto Field>
KeyRule number(const char* name, Registration registration = Registration::registered)
{
    return {name, registrationOf<Field>(registration),
            [](const UserDefaults& d, const QString& k, AppSettings& s) { s.*Field = d.integer(k); }, &putField<Field>};
}

// An integer only when the stored value is one; anything else gives the default.
template <auto Field>
KeyRule exactNumber(const char* name)
{
    return {name, nullptr,
            [](const UserDefaults& d, const QString& k, AppSettings& s) {
                s.*Field = exactInteger(d.object(k)).value_or(defaultOf<Field>());
            },
            &putField<Field>};
}

// A double as stored, never clamped; non-finite values are neither read nor written.
template <auto Field>
KeyRule real(const char* name)
{
    return {name, &registeredValue<Field>,
            [](const UserDefaults& d, const QString& k, AppSettings& s) { s.*Field = doubleRead(d, k); },
            [](UserDefaults& d, const QString& k, const AppSettings& s) { writeDouble(d, k, s.*Field); }};
}

// One half of the stored window origin: written only when both halves are there.
template <auto Field>
KeyRule originHalf(const char* name)
{
    return {name, nullptr,
            [](const UserDefaults& d, const QString& k, AppSettings& s) { s.*Field = optionalDouble(d, k); },
            [](UserDefaults& d, const QString& k, const AppSettings& s) {
                if (s.windowOriginX && s.windowOriginY && std::isfinite(*s.windowOriginX) &&
                    std::isfinite(*s.windowOriginY))
                    d.set(k, *(s.*Field));
            }};
}

// A string that may be absent; another kind of stored value reads as none, and
// none removes the key.
template <auto Field>
KeyRule optionalText(const char* name)
{
    return {name, nullptr,
            [](const UserDefaults& d, const QString& k, AppSettings& s) { s.*Field = optionalString(d, k); },
            [](UserDefaults& d, const QString& k, const AppSettings& s) {
                if (const std::optional<QString>& value = s.*Field)
                    d.set(k, *value);
                else
                    d.remove(k);
            }};
}

// An enumeration by its raw value, matched exactly; anything else gives the
// default, and a stored value this version does not know is kept aside before
// it is written over.
template <auto Field>
KeyRule choice(const char* name, Registration registration = Registration::registered)
{
    return {name, registration == Registration::registered ? &registeredRaw<Field> : nullptr,
            [](const UserDefaults& d, const QString& k, AppSettings& s) {
                const std::optional<QString> raw = optionalString(d, k);
                s.*Field = (raw ? fromRaw<FieldType<Field>>(*raw) : std::nullopt).value_or(defaultOf<Field>());
            },
            [](UserDefaults& d, const QString& k, const AppSettings& s) { d.set(k, toRaw(s.*Field)); },
            [](const QVariant& stored) {
                return stored.typeId() == QMetaType::QString &&
                       fromRaw<FieldType<Field>>(stored.toString()).has_value();
            }};
}

// A list kept as JSON data; undecodable data reads as nothing stored.
template <auto Field, typename List>
KeyRule list(const char* name)
{
    return {name, nullptr,
            [](const UserDefaults& d, const QString& k, AppSettings& s) {
                s.*Field = decodeList<List>(d.object(k)).value_or(QList<List>());
            },
            [](UserDefaults& d, const QString& k, const AppSettings& s) { writeList<List>(d, k, s.*Field); },
            &decodesAsList<List>};
}

const QList<KeyRule>& keyTable()
{
    using S = AppSettings;
    using R = Registration;
    static const QList<KeyRule> table = {
        flag<&S::launchAtLogin>("launchAtLogin"),
        flag<&S::showPanelAtStartup>("showPanelAtStartup"),
        flag<&S::playSoundOnCopy>("playSoundOnCopy"),
        choice<&S::panelDisplayMode>("panelDisplayMode"),
        // Clamped into its range when above 0, else the default.
        {"barHeight", &registeredValue<&S::barHeight>,
         [](const UserDefaults& d, const QString& k, S& s) {
             const double height = doubleRead(d, k);
             s.barHeight = height > 0 ? SettingsRules::clampedBarHeight(height) : defaultOf<&S::barHeight>();
         },
         [](UserDefaults& d, const QString& k, const S& s) {
             writeDouble(d, k, SettingsRules::clampedBarHeight(s.barHeight));
         }},
        choice<&S::openWindowPosition>("openWindowPosition"),
        originHalf<&S::windowOriginX>("windowOriginX"),
        originHalf<&S::windowOriginY>("windowOriginY"),
        flag<&S::returnToTopAfterPaste>("returnToTopAfterPaste"),
        number<&S::historyLimit>("historyLimit"),
        number<&S::retentionDays>("retentionDays"),
        // Text recognition is always on; the stored value is written but never read.
        {"ocrEnabled", &registeredValue<&S::ocrEnabled>,
         [](const UserDefaults&, const QString&, S& s) { s.ocrEnabled = true; }, &putField<&S::ocrEnabled>},
        flag<&S::paused>("paused"),
        {"pausedUntil", nullptr,
         [](const UserDefaults& d, const QString& k, S& s) { s.pausedUntil = optionalDouble(d, k); },
         [](UserDefaults& d, const QString& k, const S& s) {
             if (s.pausedUntil)
                 writeDouble(d, k, *s.pausedUntil);
             else
                 d.remove(k);
         }},
        choice<&S::appearanceMode>("appearanceMode", R::none),
        choice<&S::accentColor>("accentColor", R::none),
        choice<&S::appLanguage>("appLanguage", R::none),
        real<&S::windowWidth>("windowWidth"),
        real<&S::windowHeight>("windowHeight"),
        real<&S::listWidth>("listWidth"),
        exactNumber<&S::screenshotDelaySeconds>("screenshotDelaySeconds"),
        // Only a stored Boolean counts.
        {"captureCardEnabled", nullptr,
         [](const UserDefaults& d, const QString& k, S& s) {
             const QVariant stored = d.object(k);
             s.captureCardEnabled =
                 stored.typeId() == QMetaType::Bool ? stored.toBool() : defaultOf<&S::captureCardEnabled>();
         },
         &putField<&S::captureCardEnabled>},
        choice<&S::captureCardCorner>("captureCardCorner", R::none),
        exactNumber<&S::captureCardDismissSeconds>("captureCardDismissSeconds"),
        exactNumber<&S::captureLibraryLimit>("captureLibraryLimit"),
        flag<&S::captureHandledBySiblingApp>("captureHandledBySiblingApp", R::none),
        flag<&S::screenshotElementSnap>("screenshotElementSnap"),
        flag<&S::scrollCaptureAutoScroll>("scrollCaptureAutoScroll"),
        number<&S::recordingFPS>("recordingFPS"),
        number<&S::recordingGIFFPS>("recordingGIFFPS"),
        number<&S::recordingScale>("recordingScale"),
        flag<&S::recordingShowsCursor>("recordingShowsCursor"),
        number<&S::recordingCountdown>("recordingCountdown"),
        flag<&S::recordingCaptureSystemAudio>("recordingCaptureSystemAudio", R::none),
        flag<&S::recordingCaptureMic>("recordingCaptureMic", R::none),
        flag<&S::recordingCameraEnabled>("recordingCameraEnabled", R::none),
        optionalText<&S::recordingCameraDeviceID>("recordingCameraDeviceID"),
        // A whole number only; a size above 0 is at least 72.
        {"recordingCameraSize", nullptr,
         [](const UserDefaults& d, const QString& k, S& s) {
             const qint64 size = exactInteger(d.object(k)).value_or(defaultOf<&S::recordingCameraSize>());
             s.recordingCameraSize = size > 0 ? std::max<qint64>(size, 72) : 0;
         },
         &putField<&S::recordingCameraSize>},
        choice<&S::recordingCameraShape>("recordingCameraShape", R::none),
        flag<&S::recordingCameraMirrored>("recordingCameraMirrored", R::none),
        choice<&S::recordingCameraBackground>("recordingCameraBackground", R::none),
        choice<&S::recordingCameraQuality>("recordingCameraQuality", R::none),
        optionalText<&S::audioRecordingInputDeviceID>("audioRecordingInputDeviceID"),
        number<&S::audioRecordingMaxMinutes>("audioRecordingMaxMinutes", R::none),
        choice<&S::audioRecordingQuality>("audioRecordingQuality", R::none),
        flag<&S::audioRecordingCapturesSystemAudio>("audioRecordingCapturesSystemAudio", R::none),
        choice<&S::annotationDrawModifier>("annotationDrawModifier"),
        flag<&S::autoTranslateClipboard>("autoTranslateClipboard", R::none),
        flag<&S::autoTranslateAllowsCloud>("autoTranslateAllowsCloud", R::none),
        choice<&S::presentationDrawModifier>("presentationDrawModifier"),
        choice<&S::doubleTapModifier>("doubleTapModifier"),
        choice<&S::pinFirstItemDoubleTapModifier>("pinFirstItemDoubleTapModifier"),
        flag<&S::textSnippetExpansionEnabled>("textSnippetExpansionEnabled"),
        // An empty prefix is never kept: it reads and writes as the default.
        {"textExpansionPrefix", &registeredValue<&S::textExpansionPrefix>,
         [](const UserDefaults& d, const QString& k, S& s) {
             const std::optional<QString> prefix = optionalString(d, k);
             s.textExpansionPrefix = prefix && !prefix->isEmpty() ? *prefix : defaultOf<&S::textExpansionPrefix>();
         },
         [](UserDefaults& d, const QString& k, const S& s) {
             d.set(k, s.textExpansionPrefix.isEmpty() ? defaultOf<&S::textExpansionPrefix>() : s.textExpansionPrefix);
         }},
        flag<&S::textExpansionCaseSensitive>("textExpansionCaseSensitive"),
        // Fixed: the default is read and written whatever the record or the store holds.
        {"textExpansionDirectTextLimit", &registeredValue<&S::textExpansionDirectTextLimit>,
         [](const UserDefaults&, const QString&, S& s) {
             s.textExpansionDirectTextLimit = defaultOf<&S::textExpansionDirectTextLimit>();
         },
         [](UserDefaults& d, const QString& k, const S&) { d.set(k, defaultOf<&S::textExpansionDirectTextLimit>()); }},
        list<&S::blockedApps, BlockedAppEntry>("blockedApps"),
        choice<&S::captureMode>("captureMode", R::none),
        // Resolved against the built-ins; the one-time seeding follows in load().
        {"filterCategories", nullptr,
         [](const UserDefaults& d, const QString& k, S& s) {
             s.categories = CategorySeeding::resolve(decodeList<FilterCategory>(d.object(k)));
         },
         [](UserDefaults& d, const QString& k, const S& s) { writeList<FilterCategory>(d, k, s.categories); },
         &decodesAsList<FilterCategory>},
        flag<&S::previewVisible>("previewVisible"),
        flag<&S::resetSearchOnPanelHide>("resetSearchOnPanelHide"),
        flag<&S::syncEnabled>("syncEnabled"),
        number<&S::syncImageAssetLimitMB>("syncImageAssetLimitMB"),
        number<&S::syncAssetPrefetchMB>("syncAssetPrefetchMB"),
        number<&S::syncFileContentMB>("syncFileContentMB"),
    };
    return table;
}

// --- The hot-key table -----------------------------------------------------

using Hotkey = std::optional<GlobalHotkeyBinding> AppSettings::*;

// The three keys of one hot key, the binding it falls back to (none for the
// opt-in hot keys), and whether its key code and modifiers are registered.
struct HotkeyKeys {
    Hotkey field;
    const char* enabledKey;
    const char* keyCodeKey;
    const char* modifiersKey;
    std::optional<GlobalHotkeyBinding> fallback;
    Registration registration = Registration::none;
};

const QList<HotkeyKeys>& hotkeyTable()
{
    using B = GlobalHotkeyBinding;
    using S = AppSettings;
    constexpr Registration registered = Registration::registered;
    static const QList<HotkeyKeys> table = {
        {&S::openPanelHotkey, "openPanelHotkeyEnabled", "globalHotkeyKeyCode", "globalHotkeyModifiers",
         B::defaultOpenPanel, registered},
        {&S::pinFirstItemHotkey, "pinFirstItemHotkeyEnabled", "pinFirstItemHotkeyKeyCode",
         "pinFirstItemHotkeyModifiers", B::defaultPinFirstItem, registered},
        {&S::screenshotHotkey, "screenshotHotkeyEnabled", "screenshotHotkeyKeyCode", "screenshotHotkeyModifiers",
         B::defaultScreenshot, registered},
        {&S::captureTextHotkey, "captureTextHotkeyEnabled", "captureTextHotkeyKeyCode", "captureTextHotkeyModifiers",
         std::nullopt},
        {&S::scrollCaptureHotkey, "scrollCaptureHotkeyEnabled", "scrollCaptureHotkeyKeyCode",
         "scrollCaptureHotkeyModifiers", std::nullopt},
        {&S::delayedScreenshotHotkey, "delayedScreenshotHotkeyEnabled", "delayedScreenshotHotkeyKeyCode",
         "delayedScreenshotHotkeyModifiers", std::nullopt},
        {&S::recordingHotkey, "recordingHotkeyEnabled", "recordingHotkeyKeyCode", "recordingHotkeyModifiers",
         B::defaultRecording, registered},
        {&S::recordingPauseHotkey, "recordingPauseHotkeyEnabled", "recordingPauseHotkeyKeyCode",
         "recordingPauseHotkeyModifiers", std::nullopt},
        {&S::audioRecordingHotkey, "audioRecordingHotkeyEnabled", "audioRecordingHotkeyKeyCode",
         "audioRecordingHotkeyModifiers", std::nullopt},
        {&S::audioRecordingPauseHotkey, "audioRecordingPauseHotkeyEnabled", "audioRecordingPauseHotkeyKeyCode",
         "audioRecordingPauseHotkeyModifiers", std::nullopt},
        {&S::presentationHotkey, "presentationHotkeyEnabled", "presentationHotkeyKeyCode",
         "presentationHotkeyModifiers", std::nullopt},
        {&S::presentationAnnotateHotkey, "presentationAnnotateHotkeyEnabled", "presentationAnnotateHotkeyKeyCode",
         "presentationAnnotateHotkeyModifiers", std::nullopt},
        // Has a default binding, but its keys are not registered.
        {&S::translateRegionHotkey, "translateRegionHotkeyEnabled", "translateRegionHotkeyKeyCode",
         "translateRegionHotkeyModifiers", B::defaultTranslateRegion},
    };
    return table;
}

std::optional<GlobalHotkeyBinding> hotkeyRead(const UserDefaults& defaults, const HotkeyKeys& keys)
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

void hotkeyWrite(UserDefaults& defaults, const HotkeyKeys& keys, const std::optional<GlobalHotkeyBinding>& binding)
{
    defaults.set(key(keys.enabledKey), binding.has_value());
    // Turning a hot key off keeps its last binding in storage.
    if (binding) {
        defaults.set(key(keys.keyCodeKey), qint64(binding->keyCode));
        defaults.set(key(keys.modifiersKey), qint64(binding->carbonModifiers));
    }
}

}  // namespace

SettingsStore::SettingsStore(UserDefaults& defaults) : m_defaults(defaults)
{
    m_defaults.registerDefaults(registrationDefaults());
}

QVariantMap SettingsStore::registrationDefaults()
{
    const AppSettings& d = AppSettings::defaultSettings();
    QVariantMap values;
    for (const KeyRule& rule : keyTable())
        if (rule.registered)
            values.insert(key(rule.name), rule.registered(d));
    for (const HotkeyKeys& keys : hotkeyTable()) {
        const std::optional<GlobalHotkeyBinding>& binding = d.*keys.field;
        if (keys.registration == Registration::registered && binding) {
            values.insert(key(keys.keyCodeKey), qint64(binding->keyCode));
            values.insert(key(keys.modifiersKey), qint64(binding->carbonModifiers));
        }
    }
    return values;
}

AppLanguage SettingsStore::storedLanguage(const Platform::UserDefaults& defaults)
{
    AppSettings settings;
    for (const KeyRule& rule : keyTable())
        if (QLatin1String(rule.name) == QLatin1String("appLanguage"))
            rule.load(defaults, QString::fromLatin1(rule.name), settings);
    return settings.appLanguage;
}

AppSettings SettingsStore::load() const
{
    AppSettings settings;
    for (const KeyRule& rule : keyTable())
        rule.load(m_defaults, key(rule.name), settings);
    for (const HotkeyKeys& keys : hotkeyTable())
        settings.*keys.field = hotkeyRead(m_defaults, keys);
    seedNewerCategories(settings);
    return settings;
}

void SettingsStore::seedNewerCategories(AppSettings& settings) const
{
    if (m_defaults.boolValue(categoriesSeededKey))
        return;
    settings.categories = CategorySeeding::injectingNewBuiltins(settings.categories);
    try {
        const QByteArray encoded = FilterCategory::encodeList(settings.categories);
        preserveUnreadable(m_defaults, categoriesKey, &decodesAsList<FilterCategory>);
        m_defaults.set(categoriesKey, encoded);
    } catch (const std::exception&) {
        // Nothing is written when the list cannot be encoded; the marker still is.
    }
    m_defaults.set(categoriesSeededKey, true);
}

void SettingsStore::save(const AppSettings& settings) const
{
    for (const KeyRule& rule : keyTable()) {
        const QString name = key(rule.name);
        // Values this version cannot read are kept aside before they are written over.
        preserveUnreadable(m_defaults, name, rule.readable);
        rule.save(m_defaults, name, settings);
    }
    for (const HotkeyKeys& keys : hotkeyTable())
        hotkeyWrite(m_defaults, keys, settings.*keys.field);
}

}  // namespace NebrikShared
