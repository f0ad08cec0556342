#pragma once
// One swatch: a tinted bar with a solid dot of the colour; when chosen, a check
// mark in the dot in the accent's ink colour.
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"
#include "NebrikShared/Shared/UI/AccentColor.h"

#include <QWidget>

namespace NebrikShared {

class PanelAccentSwatch : public SettingsHoverButton {
    Q_OBJECT
public:
    static constexpr double barHeight = 28;

    PanelAccentSwatch(AccentColor accent, Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    AccentColor accent() const { return m_accent; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QRectF barRect() const;
    QRectF dotRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override;

private:
    AccentColor m_accent;
    bool m_selected = false;
};

}  // namespace NebrikShared
