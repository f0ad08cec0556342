#pragma once
// The panel kit's square icon button: a symbol coloured by the theme (secondary,
// primary while hovered, the accent while selected, faint while disabled) on a
// rounded hover fill, with the pressed feedback and its own tooltip bubble. A
// disabled button still tracks hovering, shows its tooltip and plays the
// pressed feedback; only its action does not run.
#include "NebrikShared/Shared/UI/PanelButtonStyles.h"
#include "NebrikShared/Shared/UI/SettingsHoverButtonStyle.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace NebrikShared {

class PanelTooltip;

class PanelIconButton final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        double fontSize = 16;
        double frameSize = 30;
        double cornerRadius = 8;
        bool isSelected = false;
        bool enabled = true;
        std::optional<QString> tooltip;
        PanelTooltipPlacement tooltipPlacement = PanelTooltipPlacement::above;
        PanelTooltipAnchor tooltipAnchor = PanelTooltipAnchor::center;
        std::optional<QString> tooltipShortcut;
        double iconRotationDegrees = 0;
    };

    PanelIconButton(QString systemName, Options options, std::function<void()> action, Platform::Scheduler& scheduler,
                    QWidget* parent = nullptr);

    const QString& systemName() const { return m_systemName; }
    const Options& options() const { return m_options; }
    void setOptions(const Options& options);
    void setSelected(bool selected);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    PanelTooltip* tooltip() const { return m_tooltip; }
    // The symbol's colour and the fill behind it as drawn in the current state.
    QColor symbolColor() const;
    std::optional<QColor> fillColor() const;

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    QString m_systemName;
    Options m_options;
    std::function<void()> m_action;
    bool m_hovered = false;
    bool m_pressed = false;
    HoverHighlightAnimation m_press;
    PanelTooltip* m_tooltip = nullptr;
};

}  // namespace NebrikShared
