#pragma once
// One card: the preview, the mode's name and, when chosen, a check mark. The
// selected look takes the theme's accent, not the chosen accent colour.
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"

#include <QWidget>

namespace NebrikShared {

class PanelAppearanceLegendCard : public SettingsHoverButton {
    Q_OBJECT
public:
    static constexpr double previewHeight = 34;

    PanelAppearanceLegendCard(AppearanceMode mode, Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    AppearanceMode mode() const { return m_mode; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Where the preview is drawn inside the card.
    QRectF previewRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override;

private:
    AppearanceMode m_mode;
    bool m_selected = false;
};

}  // namespace NebrikShared
