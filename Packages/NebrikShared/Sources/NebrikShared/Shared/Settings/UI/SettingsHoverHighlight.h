#pragma once
// The hover highlight of the settings hover style for any widget that is not a
// button: a rounded rectangle over the widget, of its size, filled with the
// primary colour at 7 % while the pointer is over the widget and fading in and
// out like the button's. It has no pressed state, takes no pointer events and
// leaves the widget's own hit area alone.
#include "NebrikShared/Shared/UI/SettingsHoverButtonStyle.h"

#include <QWidget>

namespace NebrikShared {

// An overlay child of the widget it highlights; it follows that widget's size
// and stays above its other children. Made by settingsHoverHighlight().
class SettingsHoverHighlight : public QWidget {
    Q_OBJECT
public:
    SettingsHoverHighlight(QWidget* content, qreal cornerRadius, Platform::Scheduler& scheduler);

    qreal cornerRadius() const { return m_style.cornerRadius; }
    bool isHovered() const { return m_hover.isHovered(); }
    // The highlight's opacity as drawn now.
    qreal highlightOpacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    SettingsHoverButtonStyle m_style;
    HoverHighlightAnimation m_hover;
};

// Applies the highlight to `content` with the given corner radius, fading on
// `scheduler`'s clock; the overlay belongs to `content`.
SettingsHoverHighlight* settingsHoverHighlight(QWidget* content, qreal cornerRadius, Platform::Scheduler& scheduler);

}  // namespace NebrikShared
