#pragma once
// A button drawn in the settings hover style (SettingsHoverButtonStyle): its
// label, then the highlight over it; the rounded rectangle is its hit area.
#include "NebrikShared/Shared/UI/SettingsHoverButtonStyle.h"

#include <QAbstractButton>

namespace NebrikShared {

class SettingsHoverButton : public QAbstractButton {
    Q_OBJECT
public:
    // The highlight fades on `scheduler`'s clock.
    explicit SettingsHoverButton(Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    SettingsHoverButton(Platform::Scheduler& scheduler, SettingsHoverButtonStyle style, QWidget* parent = nullptr);

    const SettingsHoverButtonStyle& buttonStyle() const { return m_style; }
    void setButtonStyle(SettingsHoverButtonStyle style);

    bool isHovered() const { return m_hover.isHovered(); }
    // The highlight's opacity as drawn now.
    qreal highlightOpacity() const;

    QSize sizeHint() const override;

protected:
    // The label as the caller makes it; the style adds no padding, font or colour.
    // By default the icon and the text, centred.
    virtual void paintLabel(QPainter& painter, const QRectF& rect);
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SettingsHoverButtonStyle m_style;
    HoverHighlightAnimation m_hover;
};

}  // namespace NebrikShared
