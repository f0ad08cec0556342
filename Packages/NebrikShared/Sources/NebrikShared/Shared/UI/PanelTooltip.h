#pragma once
// The panel kit's tooltip: a bubble drawn inside the panel's own window (not a
// system tooltip), so it shows at once and in the panel's theme, with an
// optional keyboard-shortcut chip. attach() puts one on any widget; its owner
// decides when it is visible (usually while the widget is hovered). It takes no
// pointer events, keeps its natural size, comes and goes over 0.12 s growing
// from 96 %, and stays above its host's neighbours while shown.
#include "NebrikShared/Shared/Settings/SettingsHoverButtonStyle.h"
#include "NebrikShared/Shared/UI/PanelButtonStyles.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace NebrikShared {

class PanelTooltip final : public QWidget {
    Q_OBJECT
public:
    // The bubble belongs to the host and is drawn in the host's window.
    static PanelTooltip* attach(QWidget* host, Platform::Scheduler& scheduler);

    void setText(std::optional<QString> text);
    void setShortcut(std::optional<QString> shortcut);
    void setPlacement(PanelTooltipPlacement placement);
    void setAnchor(PanelTooltipAnchor anchor);
    void setVisibleWanted(bool visible);

    std::optional<QString> text() const { return m_text; }
    // Shown now (or fading in).
    bool isShown() const;
    // The bubble's natural size and its frame in the host's window.
    QSize bubbleSize() const;
    QRect bubbleFrameInWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PanelTooltip(QWidget* host, Platform::Scheduler& scheduler);
    void relayout();

    QPointer<QWidget> m_host;
    std::optional<QString> m_text;
    std::optional<QString> m_shortcut;
    PanelTooltipPlacement m_placement = PanelTooltipPlacement::above;
    PanelTooltipAnchor m_anchor = PanelTooltipAnchor::center;
    bool m_wanted = false;
    HoverHighlightAnimation m_fade;
};

}  // namespace NebrikShared
