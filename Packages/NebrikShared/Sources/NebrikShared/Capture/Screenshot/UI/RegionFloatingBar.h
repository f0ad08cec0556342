#pragma once
// The container of a committed region's floating bar inside the overlay: a
// dark rounded box (radius 10, a faint outline) around the hosted bar, with
// insets of 5 points left and right and 4 above and below, the content at
// least `minWidth` × 34. A child of the overlay, so it never takes a window
// of its own. Main thread.
#include <QSizeF>
#include <QWidget>

namespace NebrikShared {

class RegionFloatingBar final : public QWidget {
public:
    RegionFloatingBar(QWidget* content, double minWidth, QWidget* overlay);

    QWidget* content() const { return m_content; }
    // The size it wants now (the content's rows change with the tool).
    QSizeF fittingSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
};

}  // namespace NebrikShared
