#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"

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

SettingsRow::SettingsRow(const QString& title, const SettingsRowOptions& options, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_label(new SettingsRowLabel(title, options.description, options.shortcut, this))
    , m_control(control)
{
    auto* row = new QHBoxLayout(this);
    setPadding(row, options.indented ? M::indentedLeadingPadding : M::horizontalPadding, M::verticalPadding,
               M::horizontalPadding);
    row->setSpacing(int(M::labelToControlSpacing));
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    row->addSpacing(int(M::labelToControlMinimumGap));
    if (control) {
        control->setParent(this);
        row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

}  // namespace NebrikShared
