#include "NebrikShared/Capture/Annotation/UI/BarSplitButton.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace NebrikShared {

class BarSplitButton::Half final : public QWidget {
public:
    Half(BarSplitButton& owner, AnnotationTooltip& tooltip, int width, int height, double glyphSize)
        : QWidget(&owner), m_owner(owner), m_tooltip(tooltip), m_glyphSize(glyphSize)
    {
        setFixedSize(width, height);
    }

    QString symbol;
    QString caption;
    QColor tint;
    std::function<void()> onClick;
    bool hovering = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hovering) {
            QColor fill = palette().color(QPalette::WindowText);
            fill.setAlphaF(0.12f);
            painter.fillRect(rect(), fill);
        }
        QColor color = tint.isValid() ? tint : palette().color(QPalette::WindowText);
        if (!isEnabled())
            color.setAlphaF(0.35f);
        const QPointF c = QRectF(rect()).center();
        SymbolImage::paint(painter, symbol,
                           QRectF(c.x() - m_glyphSize / 2, c.y() - m_glyphSize / 2, m_glyphSize, m_glyphSize), color);
    }
    void enterEvent(QEnterEvent*) override
    {
        hovering = isEnabled();
        if (hovering)
            m_tooltip.show(caption, BarTooltip::screenRect(*this), BarTooltip::placement(*this));
        else
            m_tooltip.cancel();
        m_owner.halfHoverChanged();
    }
    void leaveEvent(QEvent*) override
    {
        hovering = false;
        m_tooltip.cancel();
        m_owner.halfHoverChanged();
    }
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click =
            m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (!click || !isEnabled())
            return;
        m_tooltip.cancel();
        if (onClick)
            onClick();
    }

private:
    BarSplitButton& m_owner;
    AnnotationTooltip& m_tooltip;
    double m_glyphSize;
    bool m_pressed = false;
};

BarSplitButton::BarSplitButton(AnnotationTooltip& tooltip, int side, int chevronWidth, QWidget* parent)
    : QWidget(parent), m_side(side)
{
    m_primary = new Half(*this, tooltip, side, side, side * 0.5);
    m_chevron = new Half(*this, tooltip, chevronWidth, side, side / 3.0);
    m_chevron->symbol = QStringLiteral("chevron.down");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The divider is painted in the one-point gap between the halves.
    layout->setSpacing(1);
    layout->addWidget(m_primary);
    layout->addWidget(m_chevron);
    m_primary->onClick = [this] {
        if (action)
            action();
    };
    m_chevron->onClick = [this] {
        if (menuAction)
            menuAction(BarTooltip::screenRect(*m_chevron));
    };
    setFixedSize(side + 1 + chevronWidth, side);
}

BarSplitButton::~BarSplitButton() = default;

void BarSplitButton::setSymbol(const QString& symbol)
{
    m_primary->symbol = symbol;
    m_primary->update();
}
void BarSplitButton::setCaption(const QString& caption)
{
    m_primary->caption = caption;
}
void BarSplitButton::setMenuCaption(const QString& caption)
{
    m_chevron->caption = caption;
}
void BarSplitButton::setActive(bool active)
{
    m_active = active;
    m_primary->tint = active ? palette().color(QPalette::Highlight) : QColor();
    update();
    m_primary->update();
}
void BarSplitButton::setButtonEnabled(bool enabled)
{
    setEnabled(enabled);
    if (!enabled) {
        m_primary->hovering = m_chevron->hovering = false;
    }
    update();
}
QWidget* BarSplitButton::primaryHalf() const
{
    return m_primary;
}
QWidget* BarSplitButton::chevronHalf() const
{
    return m_chevron;
}
bool BarSplitButton::isPrimaryHovered() const
{
    return m_primary->hovering;
}
bool BarSplitButton::isChevronHovered() const
{
    return m_chevron->hovering;
}

double BarSplitButton::borderOpacity() const
{
    return isEnabled() && (m_primary->hovering || m_chevron->hovering || m_active) ? 1.0 : 0.0;
}

double BarSplitButton::dividerOpacity() const
{
    if (!isEnabled())
        return 0.2;
    return m_primary->hovering || m_chevron->hovering || m_active ? 0.6 : 0.35;
}

void BarSplitButton::halfHoverChanged()
{
    update();
    m_primary->update();
    m_chevron->update();
}

void BarSplitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (m_active) {
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.18f);
        painter.fillPath(frame, accent);
    }
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(float(0.18 * borderOpacity()));
    if (borderOpacity() > 0)
        painter.strokePath(frame, QPen(line, 1));
    QColor divider = palette().color(QPalette::WindowText);
    divider.setAlphaF(float(dividerOpacity()));
    const double x = m_side + 0.5;
    painter.setPen(QPen(divider, 1));
    painter.drawLine(QPointF(x, 5), QPointF(x, m_side - 5));
}

}  // namespace NebrikShared
