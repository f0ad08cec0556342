#include "NebrikShared/Shared/Settings/UI/PanelAppearanceLegendCard.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/PanelAppearancePreview.h"
#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

using SettingsDrawing::paintCardShape;
using SettingsDrawing::rounded;

constexpr double cornerRadius = 8;
constexpr double cardPadding = 8;
constexpr double cardSpacing = 8;
constexpr double captionPixelSize = 11;

QFont captionFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(int(captionPixelSize));
    return font;
}

}  // namespace

PanelAppearanceLegendCard::PanelAppearanceLegendCard(AppearanceMode mode, Platform::Scheduler& scheduler,
                                                     QWidget* parent)
    : SettingsHoverButton(scheduler, SettingsHoverButtonStyle::settingsHover(cornerRadius), parent), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

void PanelAppearanceLegendCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize PanelAppearanceLegendCard::sizeHint() const
{
    const QFontMetrics metrics(captionFont(this));
    const int height = int(cardPadding * 2 + previewHeight + cardSpacing + metrics.height());
    return {120, height};
}

QSize PanelAppearanceLegendCard::minimumSizeHint() const
{
    return {60, sizeHint().height()};
}

QRectF PanelAppearanceLegendCard::previewRect() const
{
    return QRectF(cardPadding, cardPadding, width() - 2 * cardPadding, previewHeight);
}

void PanelAppearanceLegendCard::paintLabel(QPainter& painter, const QRectF& rect)
{
    const SemanticColors colors = semanticColors(this);
    if (m_selected)
        paintCardShape(painter, rect, cornerRadius, colors.accentAt(0.12), colors.accentAt(0.75), 1.5);
    else
        paintCardShape(painter, rect, cornerRadius, colors.controlBackground(), colors.primary(0.14), 1);
    PanelAppearancePreview::paint(painter, previewRect(), m_mode);

    const QFont font = captionFont(this);
    const QFontMetricsF metrics(font);
    const QRectF line(cardPadding, previewRect().bottom() + cardSpacing, rect.width() - 2 * cardPadding,
                      metrics.height());
    QRectF textRect = line;
    if (m_selected) {
        const double mark = metrics.height() * 0.9;
        const QRectF markRect(line.right() - mark, line.center().y() - mark / 2, mark, mark);
        SymbolImage::paint(painter, QStringLiteral("checkmark.circle.fill"), markRect, colors.accent);
        textRect.setRight(markRect.left() - 4);
    }
    painter.setFont(font);
    painter.setPen(colors.primary());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(label(m_mode), Qt::ElideRight, textRect.width()));
}

}  // namespace NebrikShared
