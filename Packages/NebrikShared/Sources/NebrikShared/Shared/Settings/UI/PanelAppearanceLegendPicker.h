#pragma once
// The theme picker of the General page: a row of cards, one per appearance
// mode, each with a drawn miniature of a panel in that mode, bound to the
// caller's value.
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/PanelAppearanceLegendCard.h"

#include <QWidget>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class LocalizationManager;

class PanelAppearanceLegendPicker : public QWidget {
    Q_OBJECT
public:
    // The titles follow `localization`'s language; the hover fades run on
    // `scheduler`'s clock.
    PanelAppearanceLegendPicker(SettingsBinding<AppearanceMode> selection, Platform::Scheduler& scheduler,
                                LocalizationManager& localization, QWidget* parent = nullptr);
    PanelAppearanceLegendCard* card(AppearanceMode mode) const;

private:
    void refresh();
    SettingsBinding<AppearanceMode> m_selection;
    QList<PanelAppearanceLegendCard*> m_cards;
};

}  // namespace NebrikShared
