#include "NebrikShared/Capture/Translation/Card/UI/CardEngineTab.h"

#include <QFontMetrics>
#include <QPainter>

namespace NebrikShared {

namespace {
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
}  // namespace

CardEngineTab::CardEngineTab(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void CardEngineTab::setState(const QString& name, bool selected, bool ready, bool hasResult, const PanelTheme& theme)
{
    const bool resize = name != text() || selected != m_selected || hasResult != m_hasResult;
    setText(name);
    m_selected = selected;
    m_ready = ready;
    m_hasResult = hasResult;
    m_theme = theme;
    if (resize)
        updateGeometry();
    update();
}

QFont CardEngineTab::labelFont() const
{
    QFont font = this->font();
    font.setPointSizeF(10);
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

QColor CardEngineTab::textColor() const
{
    if (m_selected)
        return m_theme.accentInk();
    if (!m_ready)
        return m_theme.fgTertiary();
    return m_hovered ? m_theme.fgPrimary() : m_theme.fgSecondary();
}

QColor CardEngineTab::dotColor() const
{
    return m_selected ? withAlpha(m_theme.accentInk(), 0.7) : m_theme.accent();
}

QColor CardEngineTab::fillColor() const
{
    if (m_selected)
        return m_theme.vividAccent();
    return withAlpha(m_theme.fgPrimary(), m_hovered ? 0.14 : 0.06);
}

QSize CardEngineTab::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int dot = m_hasResult ? 3 + 4 : 0;
    return {7 + metrics.horizontalAdvance(text()) + dot + 7, 3 + metrics.height() + 3};
}

void CardEngineTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    painter.setFont(labelFont());
    painter.setPen(textColor());
    const QFontMetrics metrics(labelFont());
    const QRect label(7, 0, metrics.horizontalAdvance(text()), height());
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (m_hasResult) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColor());
        painter.drawEllipse(QRectF(label.right() + 1 + 3, height() / 2.0 - 2, 4, 4));
    }
}

void CardEngineTab::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void CardEngineTab::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

}  // namespace NebrikShared
