#include "NebrikShared/Shared/Settings/UI/KeyCapsule.h"

#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

namespace {

using SettingsDrawing::paintCapsule;
using SettingsDrawing::rounded;

constexpr double keyCapTextSize = 12;
constexpr double keyCapHorizontalPadding = 10;
constexpr double keyCapVerticalPadding = 5;

}  // namespace

KeyCapsule::KeyCapsule(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setFont(settingsFont(keyCapTextSize, QFont::Medium, true));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString KeyCapsule::displayedText() const
{
    return KeySymbols::spaced(m_text);
}

QSize KeyCapsule::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(std::ceil(metrics.horizontalAdvance(displayedText())) + 2 * keyCapHorizontalPadding,
                  std::ceil(metrics.height()) + 2 * keyCapVerticalPadding)
        .toSize();
}

void KeyCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    paintCapsule(painter, rect(), colors);
    painter.setPen(colors.secondary());
    painter.drawText(rect(), Qt::AlignCenter, displayedText());
}

}  // namespace NebrikShared
