#pragma once
// The container of a committed region's floating bar inside the overlay: a
// dark rounded box (radius 10, a faint outline) around the hosted bar, with
// insets of 5 points left and right and 4 above and below, the content at
// least `minWidth` × 34. A child of the overlay, so it never takes a window
// of its own. Main thread.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

namespace NebrikShared {

class RegionFloatingBar final : public QWidget {
public:
    RegionFloatingBar(QWidget* content, double minWidth, QWidget* overlay);

    QWidget* content() const { return m_content; }
    // An opaque fill instead of the translucent one: what lies under the bar
    // never reads through its labels (the armed recording bar over the live screen).
    void setOpaque(bool opaque);
    // The size it wants now (the content's rows change with the tool).
    QSizeF fittingSize() const;
    // Its frame in the overlay's points (y up); none while hidden.
    std::optional<QRectF> viewFrame(double boundsHeight) const;
    // Places it beside the region (or at the dragged anchor) and raises it;
    // whether it sits over the region.
    bool placeBy(const QRectF& region, QSizeF bounds, const std::optional<QPointF>& manualAnchor,
                 const std::function<QRectF(const QRectF&)>& toWidget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    bool m_opaque = false;
};

}  // namespace NebrikShared
