#pragma once
// The hint panel's geometry from the measured sizes of what it shows: its size,
// the key column, the mode chips and where each row, key cap and the footer go.
// In the panel's own points with y upwards (the panel view turns them over
// once). Pure; any thread.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared::ScreenshotHintPanelLayout {

// 24 points high; a chip's width is its glyph, padding and key letter, and the
// lit chip's title besides.
constexpr double chipHeight = 24;
double chipWidth(double keyLabelWidth, std::optional<double> titleWidth);

struct Measured {
    QSizeF title;
    QList<QSizeF> keys;   // one per row; an empty key label measures zero wide
    QList<QSizeF> texts;  // one per row
    QSizeF footer;
    QList<double> chipWidths;  // empty: no mode chips
    std::optional<int> immediateGroupStart;
};

struct RowFrame {
    QPointF textOrigin;            // bottom-left of the row's text
    std::optional<QRectF> keyCap;  // none for an empty key label
    QPointF keyOrigin;             // bottom-left of the key label inside the cap
};

struct Layout {
    QSizeF size;  // whole points (rounded up)
    double keyColumn = 0;
    QList<QRectF> chipRects;
    QPointF titleOrigin;
    // The 1-point line between the chips and the rows; none without chips.
    std::optional<QRectF> divider;
    // The separators before the chips that leave the session.
    QList<QRectF> separators;
    QList<RowFrame> rows;
    QPointF footerOrigin;
};

// `emptyKeys[i]` says row i draws no key cap.
Layout layout(const Measured& measured, const QList<bool>& emptyKeys);

}  // namespace NebrikShared::ScreenshotHintPanelLayout
