#pragma once
// The capture sections of the harness's settings window: the screenshot,
// recording, audio and pin pages, a shortcuts page listing the capture hot
// keys by id (where the pages' jump rows land), and the search over every
// section's entries above the pages.
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <map>

class QStackedWidget;

namespace Platform {
class Scheduler;
}

namespace NebrikShared {
class SettingsNavigator;
}

namespace CaptureHarness {

using SettingsPages = std::map<NebrikShared::SettingsSection, QWidget*>;

// Adds the five pages to `pages`.
// Each group or shortcut row the navigator flashes is reported as a
// `settingsFlash` line.
void addCaptureSections(SettingsPages& pages, const NebrikShared::SettingsBinding<NebrikShared::AppSettings>& record,
                        NebrikShared::SettingsNavigator* navigator, Platform::Scheduler& clock,
                        const std::function<void(const QString&, QJsonObject)>& report);
bool isCaptureSection(NebrikShared::SettingsSection section);

// The search field over `stack`: while it holds a query the results stand in
// for the pages, and a chosen result opens its target.
QWidget* withSearch(QStackedWidget* stack, NebrikShared::SettingsNavigator* navigator, Platform::Scheduler& clock);

// Where a person finds the section's controls, in root pixels.
QJsonObject captureControls(NebrikShared::SettingsSection section, const SettingsPages& pages, QWidget* root);

}  // namespace CaptureHarness
