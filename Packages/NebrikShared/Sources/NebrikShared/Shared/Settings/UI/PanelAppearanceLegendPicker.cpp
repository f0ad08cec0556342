#include "NebrikShared/Shared/Settings/UI/PanelAppearanceLegendPicker.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/UI/PanelAppearanceLegendCard.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

constexpr double pickerSpacing = 10;

}  // namespace

PanelAppearanceLegendPicker::PanelAppearanceLegendPicker(SettingsBinding<AppearanceMode> selection,
                                                         Platform::Scheduler& scheduler,
                                                         LocalizationManager& localization, QWidget* parent)
    : QWidget(parent), m_selection(std::move(selection))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pickerSpacing));
    for (const AppearanceMode mode : allCases<AppearanceMode>()) {
        auto* card = new PanelAppearanceLegendCard(mode, scheduler, this);
        connect(card, &QAbstractButton::clicked, this, [this, mode] { m_selection.setValue(mode); });
        layout->addWidget(card, 1);
        m_cards << card;
    }
    m_selection.observe(this, [this] { refresh(); });
    connect(&localization, &LocalizationManager::languageChanged, this, [this] { refresh(); });
    refresh();
}

PanelAppearanceLegendCard* PanelAppearanceLegendPicker::card(AppearanceMode mode) const
{
    for (PanelAppearanceLegendCard* card : m_cards)
        if (card->mode() == mode)
            return card;
    return nullptr;
}

void PanelAppearanceLegendPicker::refresh()
{
    const AppearanceMode chosen = m_selection.value();
    for (PanelAppearanceLegendCard* card : m_cards) {
        card->setSelected(card->mode() == chosen);
        card->setToolTip(label(card->mode()));
        card->setAccessibleName(label(card->mode()));
        card->update();
    }
}

}  // namespace NebrikShared
