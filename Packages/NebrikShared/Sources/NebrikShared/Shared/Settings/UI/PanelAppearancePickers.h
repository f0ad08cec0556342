#pragma once
// The theme and accent pickers of the General page: a row of cards, one per
// appearance mode, each with a drawn miniature of a panel in that mode, and a
// row of swatches, one per accent colour. A click writes the card's or swatch's
// value into the binding at once (also when it is already chosen); the pickers
// keep no state and show whatever the binding holds, so exactly one card and
// one swatch look selected. Each shows its choice's name as a tooltip. Cards and
// swatches share the width offered in equal parts; only widths ever change:
// the preview stays 34 px high and the swatch bar 28 px.
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"
#include "NebrikShared/Shared/UI/AccentColor.h"

#include <QWidget>

namespace NebrikShared {

// One card: the preview, the mode's name and, when chosen, a check mark. The
// selected look takes the theme's accent, not the chosen accent colour.
class PanelAppearanceLegendCard : public SettingsHoverButton {
    Q_OBJECT
public:
    static constexpr double previewHeight = 34;

    PanelAppearanceLegendCard(AppearanceMode mode, QWidget* parent = nullptr);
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

// The miniature of a panel: a white half, a dark half or both side by side,
// each with two short lines; fixed colours whatever the current appearance.
namespace PanelAppearancePreview {
void paint(QPainter& painter, const QRectF& rect, AppearanceMode mode);
}

class PanelAppearanceLegendPicker : public QWidget {
    Q_OBJECT
public:
    explicit PanelAppearanceLegendPicker(SettingsBinding<AppearanceMode> selection, QWidget* parent = nullptr);
    PanelAppearanceLegendCard* card(AppearanceMode mode) const;

private:
    void refresh();
    SettingsBinding<AppearanceMode> m_selection;
    QList<PanelAppearanceLegendCard*> m_cards;
};

// One swatch: a tinted bar with a solid dot of the colour; when chosen, a check
// mark in the dot in the accent's ink colour.
class PanelAccentSwatch : public SettingsHoverButton {
    Q_OBJECT
public:
    static constexpr double barHeight = 28;

    PanelAccentSwatch(AccentColor accent, QWidget* parent = nullptr);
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

class PanelAccentColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit PanelAccentColorPicker(SettingsBinding<AccentColor> selection, QWidget* parent = nullptr);
    PanelAccentSwatch* swatch(AccentColor accent) const;

private:
    void refresh();
    SettingsBinding<AccentColor> m_selection;
    QList<PanelAccentSwatch*> m_swatches;
};

}  // namespace NebrikShared
