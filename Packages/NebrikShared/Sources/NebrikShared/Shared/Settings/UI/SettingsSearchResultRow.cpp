#include "NebrikShared/Shared/Settings/UI/SettingsSearchResultRow.h"

#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

SettingsSearchResultRow::SettingsSearchResultRow(const SettingsSearchEntry& entry, Platform::Scheduler& scheduler,
                                                 QWidget* parent)
    : SettingsHoverButton(scheduler, SettingsHoverButtonStyle::settingsHover(8), parent), m_entry(entry)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(entry.title);
}

QString SettingsSearchResultRow::breadcrumb() const
{
    return SettingsSearchMatching::breadcrumb(m_entry.target);
}

QSize SettingsSearchResultRow::sizeHint() const
{
    const QFontMetricsF title(settingsFont(SettingsTextStyle::body));
    const QFontMetricsF caption(settingsFont(SettingsTextStyle::caption));
    return QSizeF(300, 7 + title.height() + 1 + caption.height() + 7).toSize();
}

QSize SettingsSearchResultRow::minimumSizeHint() const
{
    return QSize(120, sizeHint().height());
}

void SettingsSearchResultRow::paintLabel(QPainter& painter, const QRectF& rect)
{
    const SemanticColors colors = semanticColors(this);
    const QRectF inner = rect.adjusted(10, 7, -10, -7);
    // The section's symbol, turned as the section says (the pin tilts).
    const QRectF symbolFrame(inner.left(), inner.center().y() - 10, 20, 20);
    painter.save();
    painter.translate(symbolFrame.center());
    painter.rotate(symbolRotation(m_entry.target.section));
    SymbolImage::paint(painter, symbol(m_entry.target.section), QRectF(-6.5, -6.5, 13, 13), colors.secondary());
    painter.restore();
    const QRectF chevron(inner.right() - 8, inner.center().y() - 4, 8, 8);
    SymbolImage::paint(painter, QStringLiteral("chevron.right"), chevron, colors.tertiary());
    const QFont titleFont = settingsFont(SettingsTextStyle::body);
    const QFont captionFont = settingsFont(SettingsTextStyle::caption);
    const double textLeft = symbolFrame.right() + 10;
    const double textWidth = chevron.left() - 10 - textLeft;
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF captionMetrics(captionFont);
    const double top = inner.center().y() - (titleMetrics.height() + 1 + captionMetrics.height()) / 2;
    painter.setFont(titleFont);
    painter.setPen(colors.primary());
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_entry.title, Qt::ElideRight, textWidth));
    painter.setFont(captionFont);
    painter.setPen(colors.secondary());
    painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 1, textWidth, captionMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     captionMetrics.elidedText(breadcrumb(), Qt::ElideRight, textWidth));
}

}  // namespace NebrikShared
