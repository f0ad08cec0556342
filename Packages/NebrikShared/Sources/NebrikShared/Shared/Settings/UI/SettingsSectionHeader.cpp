#include "NebrikShared/Shared/Settings/UI/SettingsSectionHeader.h"

#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace M = SettingsRowMetrics;

SettingsSectionHeader::SettingsSectionHeader(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_label(new SettingsLabel(title, SettingsTextStyle::headline, SettingsLabel::Role::primary, true, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(M::headerLeadingPadding), 0, 0, 0);
    layout->addWidget(m_label);
}

}  // namespace NebrikShared
