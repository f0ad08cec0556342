#pragma once
// The presentation toolbar's controls: the mode pill, the ten tools, the
// colour swatches, undo, backdrop, magnifier, effects, snapshot and exit, in
// one row, or one column while the model says the bar is vertical. It shows
// the model and reports every choice through the actions; it never writes the
// model. One box layout: its direction changes with the orientation, every
// other change updates the widgets in place. Main thread only.
#include "NebrikShared/Presentation/PresentationToolbarPorts.h"

#include <QList>
#include <QWidget>

class QBoxLayout;

namespace NebrikShared {

class AnnotationTooltip;
class BarButton;
class PresentationToolbarModel;

namespace PresentationBarMetrics {
inline constexpr int gap = 5;
inline constexpr int buttonSide = 32;
inline constexpr int dividerLength = 20;
inline constexpr int pillHeight = 32;
inline constexpr double swatchDiameter = 15;
inline constexpr int swatchGap = 7;
inline constexpr int swatchGroupMargin = 5;
inline constexpr double swatchHitMargin = 4;
}  // namespace PresentationBarMetrics

// The pill that shows and switches the input mode: an icon, and in the
// horizontal bar a label.
class PresentationModePill final : public QWidget {
public:
    PresentationModePill(PresentationToolbarModel& model, AnnotationTooltip& tooltip, QWidget* parent);
    std::function<void()> onClick;
    bool showsLabel() const;
    QString label() const;
    QString symbol() const;
    QColor fill() const;
    QColor foreground() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PresentationToolbarModel& m_model;
    AnnotationTooltip& m_tooltip;
};

// The palette's swatches: one row, or rows of two in the vertical bar.
class PresentationSwatchGroup final : public QWidget {
public:
    PresentationSwatchGroup(PresentationToolbarModel& model, QWidget* parent);
    std::function<void(const NebrikAnnotation::RGBAColor&)> onPick;
    // Each swatch's centre, in the group's coordinates, in palette order.
    QList<QPointF> centres() const;
    // The swatch ringed as the current colour, if any.
    std::optional<int> selectedIndex() const;
    int rows() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PresentationToolbarModel& m_model;
};

class PresentationToolbarBar final : public QWidget {
public:
    PresentationToolbarBar(PresentationToolbarModel& model, PresentationToolbarPorts actions,
                           AnnotationTooltip& tooltip, QWidget* parent = nullptr);

    PresentationModePill* modePill() const { return m_pill; }
    BarButton* toolButton(LiveAnnotationTool tool) const;
    PresentationSwatchGroup* swatches() const { return m_swatches; }
    BarButton* undoButton() const { return m_undo; }
    BarButton* backdropButton() const { return m_backdrop; }
    BarButton* magnifierButton() const { return m_magnifier; }
    BarButton* effectsButton() const { return m_effects; }
    BarButton* snapshotButton() const { return m_snapshot; }
    BarButton* exitButton() const { return m_exit; }
    QList<QWidget*> dividers() const { return m_dividers; }
    bool isVertical() const { return m_vertical; }
    // How often the layout's direction was changed (an orientation change).
    int relayouts() const { return m_relayouts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void applyOrientation();

    PresentationToolbarModel& m_model;
    PresentationToolbarPorts m_actions;
    AnnotationTooltip& m_tooltip;
    QBoxLayout* m_layout = nullptr;
    PresentationModePill* m_pill = nullptr;
    QList<BarButton*> m_tools;
    PresentationSwatchGroup* m_swatches = nullptr;
    BarButton* m_undo = nullptr;
    BarButton* m_backdrop = nullptr;
    BarButton* m_magnifier = nullptr;
    BarButton* m_effects = nullptr;
    BarButton* m_snapshot = nullptr;
    BarButton* m_exit = nullptr;
    QList<QWidget*> m_dividers;
    bool m_vertical = false;
    int m_relayouts = 0;
};

}  // namespace NebrikShared
