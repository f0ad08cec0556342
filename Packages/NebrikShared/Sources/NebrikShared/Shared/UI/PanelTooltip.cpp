#include "NebrikShared/Shared/UI/PanelTooltip.h"

#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

constexpr double shadowRoom = 8;

QFont textFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

QFont chipFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

PanelTooltip* PanelTooltip::attach(QWidget* host, Platform::Scheduler& scheduler)
{
    return new PanelTooltip(host, scheduler);
}

PanelTooltip::PanelTooltip(QWidget* host, Platform::Scheduler& scheduler)
    : QWidget(host->window()), m_host(host), m_fade(scheduler, [this] {
        setVisible(m_fade.amount() > 0.001);
        update();
    })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
    host->installEventFilter(this);
    // Deleted with its host, though it lives in the host's window.
    connect(host, &QObject::destroyed, this, &QObject::deleteLater);
}

void PanelTooltip::setText(std::optional<QString> text)
{
    m_text = std::move(text);
    setVisibleWanted(m_wanted);
}

void PanelTooltip::setShortcut(std::optional<QString> shortcut)
{
    m_shortcut = std::move(shortcut);
    relayout();
}

void PanelTooltip::setPlacement(PanelTooltipPlacement placement)
{
    m_placement = placement;
    relayout();
}

void PanelTooltip::setAnchor(PanelTooltipAnchor anchor)
{
    m_anchor = anchor;
    relayout();
}

void PanelTooltip::setVisibleWanted(bool visible)
{
    m_wanted = visible;
    const bool shown = PanelTooltipAppearance::isShown(visible, m_text);
    relayout();
    if (shown)
        raise();
    m_fade.setHovered(shown);
}

bool PanelTooltip::isShown() const
{
    return m_fade.isHovered();
}

QSize PanelTooltip::bubbleSize() const
{
    const QFontMetricsF text(textFont(*this));
    double width = 8 + text.horizontalAdvance(m_text.value_or(QString())) + 8;
    double height = 5 + text.height() + 5;
    if (PanelTooltipAppearance::showsChip(m_shortcut)) {
        const QFontMetricsF chip(chipFont(*this));
        width += 5 + 4 + chip.horizontalAdvance(*m_shortcut) + 4;
        height = std::max(height, 5 + chip.height() + 1 + 5);
    }
    return QSizeF(width, height).toSize() + QSize(1, 1);
}

QRect PanelTooltip::bubbleFrameInWindow() const
{
    if (!m_host)
        return {};
    const QRectF host(m_host->mapTo(m_host->window(), QPoint(0, 0)), m_host->size());
    return PanelTooltipAppearance::bubbleFrame(host, bubbleSize(), m_placement, m_anchor).toRect();
}

void PanelTooltip::relayout()
{
    if (!m_host)
        return;
    setGeometry(bubbleFrameInWindow().adjusted(-shadowRoom, -shadowRoom, shadowRoom, shadowRoom));
    update();
}

bool PanelTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        relayout();
    return false;
}

void PanelTooltip::paintEvent(QPaintEvent*)
{
    const double amount = m_fade.amount();
    if (amount <= 0.001)
        return;
    const PanelTheme theme = panelTheme(m_host ? m_host.data() : this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(amount);
    const QRectF bubble = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    // Grows from 96 % about its centre as it comes.
    const double scale = 0.96 + 0.04 * amount;
    painter.translate(bubble.center());
    painter.scale(scale, scale);
    painter.translate(-bubble.center());

    QPainterPath shape;
    shape.addRoundedRect(bubble.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    painter.fillPath(shape.translated(0, 2), PanelTooltipAppearance::shadow(theme));
    painter.fillPath(shape, theme.tooltipBackground());
    painter.setPen(QPen(theme.stroke(), 0.5));
    painter.drawPath(shape);

    const QFont font = textFont(*this);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(theme.fgPrimary());
    const QString text = m_text.value_or(QString());
    const double textWidth = metrics.horizontalAdvance(text);
    QRectF textRect(bubble.left() + 8, bubble.top(), textWidth, bubble.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    if (PanelTooltipAppearance::showsChip(m_shortcut)) {
        const QFont chip = chipFont(*this);
        const QFontMetricsF chipMetrics(chip);
        const QRectF chipRect(textRect.right() + 5, bubble.center().y() - (chipMetrics.height() + 1) / 2,
                              chipMetrics.horizontalAdvance(*m_shortcut) + 8, chipMetrics.height() + 1);
        QPainterPath chipShape;
        chipShape.addRoundedRect(chipRect, 4, 4);
        painter.fillPath(chipShape, PanelTooltipAppearance::chipFill(theme));
        painter.setFont(chip);
        painter.setPen(theme.fgSecondary());
        painter.drawText(chipRect, Qt::AlignCenter, *m_shortcut);
    }
}

}  // namespace NebrikShared
