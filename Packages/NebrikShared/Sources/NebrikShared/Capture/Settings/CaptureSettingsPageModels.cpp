#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"

#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared {

namespace CaptureSettingsRows {

namespace {

QStringList build(const QList<std::pair<QString, bool>>& rows)
{
    QStringList list;
    for (const auto& [name, shown] : rows) {
        if (!shown)
            continue;
        if (!list.isEmpty())
            list.append(divider);
        list.append(name);
    }
    return list;
}

}  // namespace

QStringList screenshotGroup(const BuildTarget& target)
{
    const bool direct = target.channel == BuildChannel::direct;
    return build({{QStringLiteral("elementSnap"), direct},
                  {QStringLiteral("dropShadow"), true},
                  {QStringLiteral("hintPanel"), true},
                  {QStringLiteral("autoScroll"), direct}});
}

QStringList saveFolderGroup(const BuildTarget& target)
{
    return build({{QStringLiteral("saveFolder"), true},
                  {QStringLiteral("libraryLimit"), target.product == BuildProduct::zelvar}});
}

QStringList captureCardGroup(bool cardEnabled)
{
    return build({{QStringLiteral("cardEnabled"), true},
                  {QStringLiteral("corner"), cardEnabled},
                  {QStringLiteral("dismiss"), cardEnabled}});
}

QStringList recordingOverlayRows(const BuildTarget& target)
{
    return build({{QStringLiteral("effects"), true},
                  {QStringLiteral("color"), true},
                  {QStringLiteral("spotlight"), true},
                  {QStringLiteral("drawModifier"), target.channel == BuildChannel::direct}});
}

}  // namespace CaptureSettingsRows

namespace CaptureSettingsPickers {

namespace {

PickerEntries<qint64> formatted(const QList<qint64>& values, const QString& key,
                                const std::optional<QString>& zeroKey = std::nullopt)
{
    PickerEntries<qint64> entries;
    for (const qint64 value : values)
        entries.append({value, value == 0 && zeroKey ? L(*zeroKey) : L(key, int(value))});
    return entries;
}

PickerEntries<qint64> fixed(const QList<qint64>& values, const QString& suffix)
{
    PickerEntries<qint64> entries;
    for (const qint64 value : values)
        entries.append({value, QString::number(value) + suffix});
    return entries;
}

}  // namespace

PickerEntries<qint64> delay()
{
    return formatted({3, 5, 10, 15}, QStringLiteral("capture.delay.seconds"));
}

PickerEntries<qint64> libraryLimit()
{
    PickerEntries<qint64> entries;
    for (const qint64 value : {0, 50, 100, 200, 500})
        entries.append({value, value == 0 ? L(QStringLiteral("library.limit.unlimited"))
                                          : LPlural(QStringLiteral("library.limit.count"), value)});
    return entries;
}

PickerEntries<qint64> dismiss()
{
    return formatted({0, 5, 10, 20, 60}, QStringLiteral("card.dismiss.seconds"), QStringLiteral("card.dismiss.never"));
}

PickerEntries<qint64> fps()
{
    return fixed({24, 30, 60}, QStringLiteral(" fps"));
}

PickerEntries<qint64> gifFPS()
{
    return fixed({5, 10, 15, 20, 25, 30}, QStringLiteral(" fps"));
}

PickerEntries<qint64> scale()
{
    return {{2, L(QStringLiteral("capture.rec.scale.retina"))}, {1, L(QStringLiteral("capture.rec.scale.standard"))}};
}

PickerEntries<qint64> countdown()
{
    return {{0, L(QStringLiteral("capture.rec.countdown.off"))},
            {3, QStringLiteral("3 s")},
            {5, QStringLiteral("5 s")}};
}

PickerEntries<qint64> audioMaxLength()
{
    return formatted({0, 15, 30, 60, 120}, QStringLiteral("capture.audio.maxLength.minutes"),
                     QStringLiteral("capture.audio.maxLength.off"));
}

PickerEntries<qint64> cameraSize(qint64 stored)
{
    PickerEntries<qint64> entries{{0, L(QStringLiteral("record.camera.size.auto"))}};
    bool preset = false;
    for (const auto size : allCases<RecordingCameraSizePreset>()) {
        const qint64 side = toRaw(size);
        entries.append({side, L(titleKey(size))});
        preset = preset || side == stored;
    }
    if (stored > 0 && !preset)
        entries.append({stored, L(QStringLiteral("record.camera.size.custom"), int(stored))});
    return entries;
}

QString annotateModifierDescription(DoubleTapModifier modifier)
{
    QString text = L(QStringLiteral("shortcuts.annotateModifier.desc"));
    if (modifier != DoubleTapModifier::off)
        text += QLatin1Char('\n') + L(QStringLiteral("shortcuts.doubleTapOpen.permission"));
    return text;
}

}  // namespace CaptureSettingsPickers

OCRLanguageSelection::OCRLanguageSelection(QStringList supported, const QStringList& selected)
    : m_supported(std::move(supported)), m_selected(selected.begin(), selected.end())
{}

bool OCRLanguageSelection::canSwitch(const QString& code)
{
    return code != QStringLiteral("en-US");
}

QStringList OCRLanguageSelection::toggle(const QString& code, bool on)
{
    if (on)
        m_selected.insert(code);
    else if (m_selected.size() >= 2)
        m_selected.remove(code);
    return stored();
}

QStringList OCRLanguageSelection::stored() const
{
    QStringList list;
    for (const QString& code : m_supported)
        if (m_selected.contains(code))
            list.append(code);
    return list;
}

QString OCRLanguageSelection::summary(const std::function<QString(const QString&)>& nameOf) const
{
    QStringList names;
    for (const QString& code : stored())
        names.append(nameOf(code));
    if (names.isEmpty())
        return QStringLiteral("—");
    if (names.size() <= 2)
        return names.join(QStringLiteral("、"));
    return LPlural(QStringLiteral("ocr.languages.count"), names.size());
}

QList<DeviceEntry> deviceEntries(const QString& defaultTitle, const QString& unavailableTitle,
                                 const QList<std::pair<QString, QString>>& devices,
                                 const std::optional<QString>& selection)
{
    QList<DeviceEntry> entries{{std::nullopt, defaultTitle, false}};
    bool found = false;
    for (const auto& [id, name] : devices) {
        entries.append({id, name, false});
        found = found || (selection && id == *selection);
    }
    if (selection && !found)
        entries.append({selection, unavailableTitle, true});
    return entries;
}

double swatchOutlineOpacity(RecordingEffectColor::Value color)
{
    return color == RecordingEffectColor::Value::white ? 0.25 : 0.12;
}

bool storedFormatIsGIF(const std::optional<QString>& stored)
{
    return stored && *stored == QStringLiteral("gif");
}

PermissionBannerState::PermissionBannerState(Platform::Scheduler& scheduler, std::function<bool()> isGranted)
    : m_scheduler(scheduler), m_isGranted(std::move(isGranted)), m_granted(m_isGranted())
{}

void PermissionBannerState::start()
{
    poll();
}

PermissionBannerState::~PermissionBannerState()
{
    stop();
}

void PermissionBannerState::stop()
{
    m_next.cancel();
    m_next = {};
}

void PermissionBannerState::refresh()
{
    const bool now = m_isGranted();
    if (now == m_granted)
        return;
    m_granted = now;
    if (onChange)
        onChange();
}

void PermissionBannerState::poll()
{
    refresh();
    m_next = m_scheduler.after(2.0, [this] { poll(); });
}

}  // namespace NebrikShared
