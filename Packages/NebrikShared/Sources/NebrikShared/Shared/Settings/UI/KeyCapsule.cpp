#include "NebrikShared/Shared/Settings/UI/KeyCapsule.h"

#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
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

constexpr double keyCapTextSize = 12;
constexpr double keyCapHorizontalPadding = 10;
constexpr double keyCapVerticalPadding = 5;

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A capsule filled with the secondary colour at 10 % and outlined at 20 %.
void paintCapsule(QPainter& painter, const QRectF& rect, const SemanticColors& colors)
{
    const QRectF capsule = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = rounded(capsule, capsule.height() / 2);
    painter.fillPath(path, colors.secondary(0.1));
    painter.setPen(QPen(colors.secondary(0.2), 1));
    painter.drawPath(path);
}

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
