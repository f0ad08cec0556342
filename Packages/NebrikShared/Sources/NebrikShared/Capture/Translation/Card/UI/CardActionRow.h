#pragma once
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbolButton.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace NebrikShared {

// A panel's pin and copy buttons, right-aligned in a row of fixed height; they
// are there while the panel has text, keep their place when not, and fade in
// while the pointer is over the panel and out when it leaves. After a copy the
// copy button is a green check mark.
class CardActionRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMilliseconds = 120;

    CardActionRow(const QString& pinTooltip, const QString& copyTooltip, QWidget* parent = nullptr);
    CardSymbolButton* pin() const { return m_pin; }
    CardSymbolButton* copy() const { return m_copy; }
    void refresh(bool copied, const PanelTheme& theme);
    void setShown(bool hasText, bool hovered);
    // The buttons' opacity now, and the one it is heading for.
    double opacity() const;
    double targetOpacity() const { return m_target; }

private:
    CardSymbolButton* m_pin;
    CardSymbolButton* m_copy;
    QGraphicsOpacityEffect* m_fade;
    QPropertyAnimation* m_fading;
    double m_target = 0;
};

}  // namespace NebrikShared
