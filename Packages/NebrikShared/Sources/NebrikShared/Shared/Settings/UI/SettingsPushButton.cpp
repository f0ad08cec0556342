#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"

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

using SettingsDrawing::rounded;

constexpr double buttonTextSize = 12;
constexpr double buttonHorizontalPadding = 10;
constexpr double buttonHeight = 22;

}  // namespace

SettingsPushButton::SettingsPushButton(const QString& title, bool prominent, QWidget* parent)
    : QAbstractButton(parent), m_prominent(prominent)
{
    setText(title);
    setFont(settingsFont(buttonTextSize, prominent ? QFont::DemiBold : QFont::Normal));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

QSize SettingsPushButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(std::ceil(metrics.horizontalAdvance(text())) + 2 * buttonHorizontalPadding, buttonHeight).toSize();
}

void SettingsPushButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsPushButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SettingsPushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = rounded(box, 5);
    QColor text;
    if (m_prominent) {
        QColor fill = colors.accent;
        if (isDown())
            fill = fill.darker(115);
        painter.fillPath(path, fill);
        text = Qt::white;
    } else {
        painter.fillPath(path, colors.controlBackground());
        painter.fillPath(path, colors.primary(isDown() ? 0.14 : m_hovered ? 0.08 : 0.04));
        painter.setPen(QPen(colors.primary(0.16), 1));
        painter.drawPath(path);
        text = colors.primary();
    }
    if (!isEnabled())
        text.setAlphaF(text.alphaF() * 0.4f);
    if (hasFocus()) {
        painter.setPen(QPen(colors.accentAt(0.5), 2));
        painter.drawPath(rounded(box.adjusted(-1, -1, 1, 1), 6));
    }
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, QAbstractButton::text());
}

}  // namespace NebrikShared
