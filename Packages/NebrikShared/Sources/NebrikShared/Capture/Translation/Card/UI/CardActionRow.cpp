#include "NebrikShared/Capture/Translation/Card/UI/CardActionRow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <optional>

namespace NebrikShared {

CardActionRow::CardActionRow(const QString& pinTooltip, const QString& copyTooltip, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(2);
    row->addStretch(1);
    m_pin = new CardSymbolButton(QStringLiteral("pin"), this);
    m_pin->setRotation(45);
    m_pin->setToolTip(pinTooltip);
    m_copy = new CardSymbolButton(QStringLiteral("doc.on.doc"), this);
    m_copy->setToolTip(copyTooltip);
    for (CardSymbolButton* button : {m_pin, m_copy}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        row->addWidget(button);
    }
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(0);
    setGraphicsEffect(m_fade);
    m_fading = new QPropertyAnimation(m_fade, "opacity", this);
    m_fading->setDuration(fadeMilliseconds);
    m_fading->setEasingCurve(QEasingCurve::OutCubic);
}

double CardActionRow::opacity() const
{
    return m_fade->opacity();
}

void CardActionRow::refresh(bool copied, const PanelTheme& theme)
{
    m_copy->setSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    m_copy->setTint(copied ? std::optional<QColor>(QColor(0x34, 0xc7, 0x59)) : std::nullopt);
    for (CardSymbolButton* button : {m_pin, m_copy})
        button->setColors(theme.fgSecondary(), theme.accent(), theme.accentSoft());
}

void CardActionRow::setShown(bool hasText, bool hovered)
{
    m_pin->setVisible(hasText);
    m_copy->setVisible(hasText);
    const double target = hovered ? 1 : 0;
    if (target == m_target)
        return;
    m_target = target;
    m_fading->stop();
    m_fading->setStartValue(m_fade->opacity());
    m_fading->setEndValue(target);
    m_fading->start();
}

}  // namespace NebrikShared
