#pragma once
// The widget of an adjustable glyph button (AdjustableGlyphButton): 34 × 34
// points, the symbol centred, a rounded highlight when active or hovered. It
// forwards its events to GlyphControlInteraction and shows the tooltip through
// the host's callback.
//
// While the pointer rests on it, it takes the keyboard from the focused widget
// of its window (unless that widget is taking text, as an open text field is)
// and gives it back when the pointer leaves. That works only while its window
// is active and accepts focus: a panel that never takes the focus gets no keys.
//
// Clicks are counted here with the platform's double-click interval and
// distance, so a third quick click still counts as more than one.
//
// Main thread only; the scheduler times the hover delay and must outlive the
// widget.
#include "NebrikShared/Capture/Annotation/AdjustableGlyphButton.h"
#include "NebrikShared/Capture/Annotation/GlyphControlInteraction.h"

#include "Platform/Concurrency/Scheduler.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class GlyphControl final : public QWidget {
    Q_OBJECT
public:
    static constexpr int naturalSide = 34;

    explicit GlyphControl(Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~GlyphControl() override;

    // Copies the description in (the symbol, the state and the latest
    // callbacks); redraws when the symbol or the active state changed.
    void apply(const AdjustableGlyphButton& description);
    const AdjustableGlyphButton& description() const { return m_interaction.description(); }
    const GlyphControlInteraction& interaction() const { return m_interaction; }

    // The host shows the text in its tooltip above the anchor (the control's
    // rectangle in global coordinates; nothing without a window), and hides it.
    std::function<void(const QString& text, std::optional<QRect> globalAnchor)> onShowTooltip;
    std::function<void()> onHideTooltip;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void press(QMouseEvent* event);
    void takeKeyboard();
    void returnKeyboard();

    GlyphControlInteraction m_interaction;
    QPointer<QWidget> m_priorFocus;
    bool m_tookFocus = false;
};

}  // namespace NebrikShared
