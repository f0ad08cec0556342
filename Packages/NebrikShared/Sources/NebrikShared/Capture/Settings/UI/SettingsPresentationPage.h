#pragma once
#include <functional>
// The settings page of presentation mode: its two hot keys (changed on the
// shortcuts page), how it starts and which screens it covers, the key held to
// draw (direct builds), the ink, backdrop and lens, and the effects with their
// colour and the spotlight's size. Each control keeps its own copy of its preference, writes
// it at every change and tells a running presentation what it must follow.
// Main thread only.
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QList>

class QCheckBox;
class QLabel;
class QSlider;

namespace Platform {
class Scheduler;
class UserDefaults;
}  // namespace Platform

namespace NebrikShared {

class SettingsPermissionBanner;

class PresentationController;
class PresentationEffectColorSwatches;
class SettingsGroup;
class SettingsPopUpPickerBase;
class SettingsRowLabel;
class SettingsSwitch;

class SettingsPresentationPage final : public SettingsPageScroll {
public:
    SettingsPresentationPage(SettingsBinding<AppSettings> settings, PresentationController& controller,
                             Platform::UserDefaults& defaults, SettingsNavigator* navigator,
                             Platform::Scheduler& scheduler, const BuildTarget& target = BuildTarget::current(),
                             QWidget* parent = nullptr, std::function<bool()> screenRecordingGranted = {});

    // The groups and the controls, for tests and the harness.
    QList<SettingsGroup*> groups() const { return m_groups; }
    SettingsPermissionBanner* permissionBanner() const { return m_banner; }
    // The rows of the mode group (start mode, scope, and in direct builds the key held to draw).
    int modeRowCount() const { return m_modeRows; }
    SettingsSwitch* startModeSwitch() const { return m_startMode; }
    SettingsPopUpPickerBase* scopePicker() const { return m_scope; }
    SettingsPopUpPickerBase* lifetimePicker() const { return m_lifetime; }
    SettingsPopUpPickerBase* backdropPicker() const { return m_backdrop; }
    SettingsPopUpPickerBase* zoomPicker() const { return m_zoom; }
    SettingsPopUpPickerBase* holdModifierPicker() const { return m_holdModifier; }
    QList<QCheckBox*> effectToggles() const { return m_effects; }
    PresentationEffectColorSwatches* colorSwatches() const { return m_colors; }
    QSlider* radiusSlider() const { return m_radius; }
    QLabel* radiusLabel() const { return m_radiusLabel; }
    // The hold-to-draw row's description as drawn now.
    QString holdModifierDescription() const;

    // The zoom picker's items as shown: "2.5×", "2×".
    static QString zoomText(double zoom);

private:
    QList<SettingsGroup*> m_groups;
    SettingsPermissionBanner* m_banner = nullptr;
    int m_modeRows = 0;
    SettingsSwitch* m_startMode = nullptr;
    SettingsPopUpPickerBase* m_scope = nullptr;
    SettingsPopUpPickerBase* m_lifetime = nullptr;
    SettingsPopUpPickerBase* m_backdrop = nullptr;
    SettingsPopUpPickerBase* m_zoom = nullptr;
    SettingsPopUpPickerBase* m_holdModifier = nullptr;
    SettingsRowLabel* m_holdLabel = nullptr;
    QList<QCheckBox*> m_effects;
    PresentationEffectColorSwatches* m_colors = nullptr;
    QSlider* m_radius = nullptr;
    QLabel* m_radiusLabel = nullptr;
    SettingsBinding<AppSettings> m_settings;
};

}  // namespace NebrikShared
