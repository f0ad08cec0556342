#include "NebrikShared/Shared/Settings/UI/PanelAccentColorPicker.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/UI/PanelAccentSwatch.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

constexpr double pickerSpacing = 10;

}  // namespace

PanelAccentColorPicker::PanelAccentColorPicker(SettingsBinding<AccentColor> selection, Platform::Scheduler& scheduler,
                                               LocalizationManager& localization, QWidget* parent)
    : QWidget(parent), m_selection(std::move(selection))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pickerSpacing));
    for (const AccentColor accent : allCases<AccentColor>()) {
        auto* swatch = new PanelAccentSwatch(accent, scheduler, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, accent] { m_selection.setValue(accent); });
        layout->addWidget(swatch, 1);
        m_swatches << swatch;
    }
    m_selection.observe(this, [this] { refresh(); });
    connect(&localization, &LocalizationManager::languageChanged, this, [this] { refresh(); });
    refresh();
}

PanelAccentSwatch* PanelAccentColorPicker::swatch(AccentColor accent) const
{
    for (PanelAccentSwatch* swatch : m_swatches)
        if (swatch->accent() == accent)
            return swatch;
    return nullptr;
}

void PanelAccentColorPicker::refresh()
{
    const AccentColor chosen = m_selection.value();
    for (PanelAccentSwatch* swatch : m_swatches) {
        swatch->setSelected(swatch->accent() == chosen);
        swatch->setToolTip(label(swatch->accent()));
        swatch->setAccessibleName(label(swatch->accent()));
    }
}

}  // namespace NebrikShared
