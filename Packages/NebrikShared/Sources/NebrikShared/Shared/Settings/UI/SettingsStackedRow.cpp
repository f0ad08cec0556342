#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"

#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowLabel.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace M = SettingsRowMetrics;

namespace {

using SettingsDrawing::setPadding;

}  // namespace

SettingsStackedRow::SettingsStackedRow(const QString& title, const std::optional<QString>& description,
                                       const std::optional<FixedShortcut>& shortcut, QWidget* control, QWidget* parent)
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
