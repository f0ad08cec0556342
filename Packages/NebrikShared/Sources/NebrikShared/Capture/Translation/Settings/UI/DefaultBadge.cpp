#include "NebrikShared/Capture/Translation/Settings/UI/DefaultBadge.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace NebrikShared {

DefaultBadge::DefaultBadge(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(L(QStringLiteral("translate.provider.default")));
}

QSize DefaultBadge::sizeHint() const
{
    const QFontMetricsF metrics(settingsFont(9, QFont::DemiBold));
    return {int(std::ceil(metrics.horizontalAdvance(L(QStringLiteral("translate.provider.default"))) + 10)),
            int(std::ceil(metrics.height() + 2))};
}

void DefaultBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelTheme theme = panelTheme(this);
    QColor fill = theme.accent();
    fill.setAlphaF(0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setFont(settingsFont(9, QFont::DemiBold));
    painter.setPen(theme.vividAccent());
    painter.drawText(box, Qt::AlignCenter, L(QStringLiteral("translate.provider.default")));
}

}  // namespace NebrikShared
