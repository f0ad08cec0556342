#include "NebrikShared/Shared/Settings/UI/SettingsRowLabel.h"

#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/FixedShortcutHint.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace M = SettingsRowMetrics;

SettingsRowLabel::SettingsRowLabel(const QString& title, const std::optional<QString>& description,
                                   const std::optional<FixedShortcut>& shortcut, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(M::titleToDescriptionSpacing));
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(int(M::titleToHintSpacing));
    // A title followed by a key hint stays on one line with it; others wrap.
    m_title = new SettingsLabel(title, SettingsTextStyle::body, SettingsLabel::Role::primary, !shortcut, this);
    firstLine->addWidget(m_title, 0, Qt::AlignVCenter);
    if (shortcut) {
        m_hint = new FixedShortcutHint(shortcut->key, shortcut->clock, this);
        firstLine->addWidget(m_hint, 0, Qt::AlignVCenter);
        firstLine->addStretch(1);
    }
    column->addLayout(firstLine);
    if (description) {
        m_description =
            new SettingsLabel(*description, SettingsTextStyle::caption, SettingsLabel::Role::secondary, true, this);
        column->addWidget(m_description);
    }
}

}  // namespace NebrikShared
