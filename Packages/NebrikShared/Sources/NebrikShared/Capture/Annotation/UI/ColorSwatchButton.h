#pragma once
// A 16-point colour dot of the toolbar's colour row: a faint ring around it,
// or, when it is the selected colour, a ring in the bar's text colour set
// apart from a smaller dot by a gap of the bar, so that the choice shows on
// the dark bar for every colour (an accent ring vanishes around the blue). It reports
// each press with its click count (1 for a click and for the first press of a
// double click, 2 for the second), acting on the press like the toolbar's
// other colour controls. Main thread only.
#include "NebrikAnnotation/RGBAColor.h"

#include <QWidget>
#include <functional>

namespace NebrikShared {

class ColorSwatchButton final : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatchButton(QWidget* parent = nullptr);

    void setColor(const NebrikAnnotation::RGBAColor& color);
    const NebrikAnnotation::RGBAColor& color() const { return m_color; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    std::function<void(int clickCount)> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    NebrikAnnotation::RGBAColor m_color;
    bool m_selected = false;
};

}  // namespace NebrikShared
