#include "NebrikShared/Shared/Settings/UI/SettingsContentRow.h"

#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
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

SettingsContentRow::SettingsContentRow(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    auto* column = new QVBoxLayout(this);
    setPadding(column, M::horizontalPadding, M::verticalPadding, M::horizontalPadding);
    if (content) {
        content->setParent(this);
        column->addWidget(content);
    }
}

}  // namespace NebrikShared
