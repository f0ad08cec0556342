#pragma once
// The effect colour's five swatches in a row: a filled circle each with a faint
// outline, the chosen one ringed in the accent colour, each with its colour's
// name as tooltip. The row keeps its own copy of the choice; a click moves the
// ring and hands the colour on. Main thread only.
#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>

namespace NebrikShared {

class PresentationEffectColorSwatch final : public QAbstractButton {
public:
    static constexpr int face = 18;
    // The ring's circle: the face grown by 3 on every side.
    static constexpr int side = face + 6;

    PresentationEffectColorSwatch(RecordingEffectColor::Value value, QWidget* parent);
    RecordingEffectColor::Value value() const { return m_value; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The outline's opacity: white needs a firmer edge on a light page.
    double outlineOpacity() const;
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    RecordingEffectColor::Value m_value;
    bool m_selected = false;
};

class PresentationEffectColorSwatches final : public QWidget {
public:
    PresentationEffectColorSwatches(RecordingEffectColor::Value selection,
                                    std::function<void(RecordingEffectColor::Value)> changed,
                                    QWidget* parent = nullptr);
    RecordingEffectColor::Value selection() const { return m_selection; }
    QList<PresentationEffectColorSwatch*> swatches() const { return m_swatches; }

private:
    void choose(RecordingEffectColor::Value value);

    RecordingEffectColor::Value m_selection;
    std::function<void(RecordingEffectColor::Value)> m_changed;
    QList<PresentationEffectColorSwatch*> m_swatches;
};

}  // namespace NebrikShared
