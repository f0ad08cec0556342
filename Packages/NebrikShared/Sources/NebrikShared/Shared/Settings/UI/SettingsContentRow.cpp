#include "NebrikShared/Shared/Settings/UI/SettingsContentRow.h"

#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace M = SettingsRowMetrics;

namespace {

using SettingsDrawing::setPadding;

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
