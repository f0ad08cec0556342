#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"

#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace M = SettingsRowMetrics;

namespace {

void setPadding(QBoxLayout* layout, double leading, double vertical, double trailing)
{
    layout->setContentsMargins(int(leading), int(vertical), int(trailing), int(vertical));
}

}  // namespace

SettingsStackedRow::SettingsStackedRow(const QString& title, const std::optional<QString>& description,
                                       const std::optional<QString>& shortcut, QWidget* control, QWidget* parent)
    : QWidget(parent), m_label(new SettingsRowLabel(title, description, shortcut, this)), m_control(control)
{
    auto* column = new QVBoxLayout(this);
    setPadding(column, M::horizontalPadding, M::verticalPadding, M::horizontalPadding);
    column->setSpacing(int(M::stackedSpacing));
    column->addWidget(m_label);
    if (control) {
        control->setParent(this);
        column->addWidget(control);
    }
}

}  // namespace NebrikShared
