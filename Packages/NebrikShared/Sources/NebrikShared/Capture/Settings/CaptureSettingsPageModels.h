#pragma once
// What the capture settings pages show, apart from the widgets: the rows of
// each group for the running product and channel (with their dividers), the
// fixed entries of the pickers, the camera size entries, the drawing key's
// description, the recognition-language selection, the device entries and the
// permission banner's state.
#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"
#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace NebrikShared {

namespace CaptureSettingsRows {

// Row names in order; "-" stands for a divider. A row left out takes the
// divider before it along.
inline const QString divider = QStringLiteral("-");
QStringList screenshotGroup(const BuildTarget& target);
QStringList saveFolderGroup(const BuildTarget& target);
QStringList captureCardGroup(bool cardEnabled);
QStringList recordingOverlayRows(const BuildTarget& target);

}  // namespace CaptureSettingsRows

// A picker's entries: the value stored and the text shown.
template <typename T>
using PickerEntries = QList<std::pair<T, QString>>;

namespace CaptureSettingsPickers {

PickerEntries<qint64> delay();
PickerEntries<qint64> libraryLimit();
PickerEntries<qint64> dismiss();
PickerEntries<qint64> fps();
PickerEntries<qint64> gifFPS();
PickerEntries<qint64> scale();
PickerEntries<qint64> countdown();
PickerEntries<qint64> audioMaxLength();
// Automatic, small, medium, large, then the stored size when it is none of
// them and above 0 (the last entry, chosen while it exists).
PickerEntries<qint64> cameraSize(qint64 stored);
// The description, plus a line about the keyboard when the key is not off.
QString annotateModifierDescription(DoubleTapModifier modifier);

}  // namespace CaptureSettingsPickers

// The recognition languages switched on, kept in the order of the offered ones.
class OCRLanguageSelection {
public:
    OCRLanguageSelection(QStringList supported, const QStringList& selected);

    const QStringList& supported() const { return m_supported; }
    bool isOn(const QString& code) const { return m_selected.contains(code); }
    // English stays as it is: it is always recognised.
    static bool canSwitch(const QString& code);
    // Switching the last language off changes nothing. Answers the list to
    // store (offered codes only, in their order), changed or not.
    QStringList toggle(const QString& code, bool on);
    QStringList stored() const;
    // "—" for none, the names joined with "、" for one or two, else the count.
    QString summary(const std::function<QString(const QString&)>& nameOf) const;

private:
    QStringList m_supported;
    QSet<QString> m_selected;
};

// One entry of a camera or microphone picker; nullopt is the default device.
struct DeviceEntry {
    std::optional<QString> id;
    QString title;
    bool unavailable = false;
    friend bool operator==(const DeviceEntry&, const DeviceEntry&) = default;
};
// The default entry, the devices in their order, then the stored device when
// it is not among them.
QList<DeviceEntry> deviceEntries(const QString& defaultTitle, const QString& unavailableTitle,
                                 const QList<std::pair<QString, QString>>& devices,
                                 const std::optional<QString>& selection);

// The outline of a colour swatch: stronger on white, which would vanish.
double swatchOutlineOpacity(RecordingEffectColor::Value color);
// "gif" only for exactly "gif".
bool storedFormatIsGIF(const std::optional<QString>& stored);

// Whether a permission is granted, kept current while the banner is shown:
// checked every 2 s on the scheduler and when the application becomes active.
class PermissionBannerState {
public:
    PermissionBannerState(Platform::Scheduler& scheduler, std::function<bool()> isGranted);
    ~PermissionBannerState();
    PermissionBannerState(const PermissionBannerState&) = delete;
    PermissionBannerState& operator=(const PermissionBannerState&) = delete;
    bool granted() const { return m_granted; }
    void start();
    void stop();
    void refresh();
    std::function<void()> onChange;

private:
    void poll();
    Platform::Scheduler& m_scheduler;
    std::function<bool()> m_isGranted;
    bool m_granted;
    Platform::ScheduledAction m_next;
};

}  // namespace NebrikShared
