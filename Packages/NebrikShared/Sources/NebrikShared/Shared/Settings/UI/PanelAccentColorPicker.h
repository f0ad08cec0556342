#pragma once
// The accent picker of the General page: a row of swatches, one per accent
// colour, bound to the caller's value.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/PanelAccentSwatch.h"
#include "NebrikShared/Shared/UI/AccentColor.h"

#include <QWidget>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class LocalizationManager;

class PanelAccentColorPicker : public QWidget {
    Q_OBJECT
public:
    // The titles follow `localization`'s language; the hover fades run on
    // `scheduler`'s clock.
    PanelAccentColorPicker(SettingsBinding<AccentColor> selection, Platform::Scheduler& scheduler,
                           LocalizationManager& localization, QWidget* parent = nullptr);
    PanelAccentSwatch* swatch(AccentColor accent) const;

private:
    void refresh();
    SettingsBinding<AccentColor> m_selection;
    QList<PanelAccentSwatch*> m_swatches;
};

}  // namespace NebrikShared
