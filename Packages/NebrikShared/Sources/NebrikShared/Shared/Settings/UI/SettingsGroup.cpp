#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"

#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroupCard.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSectionHeader.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace M = SettingsRowMetrics;

SettingsGroup::SettingsGroup(const Options& options, const QList<QWidget*>& rows, SettingsNavigator* navigator,
                             QWidget* parent)
    : QWidget(parent), m_anchor(options.anchor), m_card(new SettingsGroupCard(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(M::groupSpacing));
    if (options.header) {
        m_header = new SettingsSectionHeader(*options.header, this);
        column->addWidget(m_header);
    }
    for (QWidget* row : rows)
        m_card->addRow(row);
    column->addWidget(m_card);
    if (options.footer) {
        m_footer =
            new SettingsLabel(*options.footer, SettingsTextStyle::caption, SettingsLabel::Role::secondary, true, this);
        m_footer->setContentsMargins(int(M::headerLeadingPadding), 0, int(M::headerLeadingPadding), 0);
        column->addWidget(m_footer);
    }
    if (m_anchor) {
        setObjectName(QStringLiteral("settingsAnchor.") + toRaw(*m_anchor));
        m_card->setAnchorHighlight(m_anchor, navigator);
    }
}

SettingsGroup* SettingsGroup::find(QWidget* page, SettingsAnchor anchor)
{
    if (!page)
        return nullptr;
    return page->findChild<SettingsGroup*>(QStringLiteral("settingsAnchor.") + toRaw(anchor));
}

}  // namespace NebrikShared
