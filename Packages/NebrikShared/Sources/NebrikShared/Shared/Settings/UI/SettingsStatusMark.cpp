#include "NebrikShared/Shared/Settings/UI/SettingsStatusMark.h"

#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {
constexpr double symbolSpacing = 5;
}

SettingsStatusMark::SettingsStatusMark(const Look& look, QWidget* parent) : QWidget(parent), m_look(look)
{
    setFont(settingsFont(SettingsTextStyle::caption));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(look.text);
}

void SettingsStatusMark::setLook(const Look& look)
{
    m_look = look;
    setAccessibleName(look.text);
    updateGeometry();
    update();
}

QColor SettingsStatusMark::color() const
{
    const SemanticColors colors = semanticColors(this);
    switch (m_look.tone) {
    case SettingsAboutPageModel::Tone::green: return colors.green();
    case SettingsAboutPageModel::Tone::orange: return colors.orange();
    case SettingsAboutPageModel::Tone::secondary: return colors.secondary();
    }
    return colors.secondary();
}

QMarginsF SettingsStatusMark::padding() const
{
    if (m_look.capsuleOpacity <= 0)
        return {};
    return {8, 3, 8, 3};
}

QSize SettingsStatusMark::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = metrics.horizontalAdvance(m_look.text);
    if (!m_look.symbol.isEmpty())
        width += m_look.symbolSize + symbolSpacing;
    const QMarginsF pad = padding();
    return QSizeF(width + pad.left() + pad.right() + 1,
                  std::max(metrics.height(), m_look.symbolSize) + pad.top() + pad.bottom())
        .toSize();
}

void SettingsStatusMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = color();
    const QRectF bounds = rect();
    if (m_look.capsuleOpacity > 0) {
        QColor fill = tone;
        fill.setAlphaF(float(tone.alphaF() * m_look.capsuleOpacity));
        QPainterPath capsule;
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        painter.fillPath(capsule, fill);
    }
    QRectF content = bounds.marginsRemoved(padding());
    if (!m_look.symbol.isEmpty()) {
        const QRectF symbol(content.left(), content.center().y() - m_look.symbolSize / 2, m_look.symbolSize,
                            m_look.symbolSize);
        SymbolImage::paint(painter, m_look.symbol, symbol, tone);
        content.setLeft(symbol.right() + symbolSpacing);
    }
    painter.setFont(font());
    painter.setPen(tone);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, m_look.text);
}

}  // namespace NebrikShared
