#pragma once
// The translation section of the harness's settings window: the page made
// with the process's translation services (keys in the Secret Service, the
// service's engines, apertium and its install window, the history file, the
// clipboard) and what a peer needs to drive it: where its controls are, in
// root pixels, and what they show.
#include "NebrikCore/Translation/TranslationHistoryEntry.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"

#include <QJsonObject>
#include <functional>

class QWidget;

namespace NebrikShared {
class SettingsNavigator;
}

namespace CaptureHarness::TranslationSettingsControls {

QWidget* makePage(NebrikShared::SettingsBinding<NebrikShared::AppSettings> settings,
                  NebrikShared::SettingsNavigator* navigator,
                  std::function<void(const NebrikCore::TranslationHistoryEntry&)> openCard);

// The page's tab, its engines, pickers, pair rows and history rows; the editor
// while it is open.
QJsonObject controls(QWidget* page);

}  // namespace CaptureHarness::TranslationSettingsControls
