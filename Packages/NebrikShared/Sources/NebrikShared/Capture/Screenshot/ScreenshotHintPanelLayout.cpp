#include "NebrikShared/Capture/Screenshot/ScreenshotHintPanelLayout.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::ScreenshotHintPanelLayout {

namespace {

constexpr double margin = 12;
constexpr double chipGap = 3;
constexpr double groupGap = 9;

double rowHeight(const QSizeF& key, const QSizeF& text)
{
    return std::max(key.height() + 4, text.height());
}

}  // namespace

double chipWidth(double keyLabelWidth, std::optional<double> titleWidth)
{
    double width = std::ceil(keyLabelWidth) + 30;
    if (titleWidth)
        width += std::ceil(*titleWidth) + 4;
    return width;
}

Layout layout(const Measured& m, const QList<bool>& emptyKeys)
{
    Layout out;
    const qsizetype rowCount = std::min(m.keys.size(), m.texts.size());
    const bool chips = !m.chipWidths.isEmpty();

    double widestKey = 0;
    for (qsizetype i = 0; i < rowCount; ++i)
        widestKey = std::max(widestKey, m.keys[i].width());
    out.keyColumn = rowCount > 0 ? widestKey + 10 : 0;

    double modeRow = 0;
    if (chips) {
        for (double w : m.chipWidths)
            modeRow += w;
        modeRow += chipGap * double(m.chipWidths.size() - 1);
        if (m.immediateGroupStart)
            modeRow += groupGap;
        modeRow = std::ceil(modeRow);
    }

    double contentWidth = std::max({m.title.width(), m.footer.width(), modeRow});
    for (qsizetype i = 0; i < rowCount; ++i)
        contentWidth = std::max(contentWidth, m.texts[i].width() + 8 + out.keyColumn);

    double height = m.title.height() + 20;
    if (chips)
        height += 31;
    if (rowCount > 0) {
        height += chips ? 17 : 7;
        for (qsizetype i = 0; i < rowCount; ++i)
            height += rowHeight(m.keys[i], m.texts[i]);
        height += 5 * double(rowCount - 1);
    }
    out.size = QSizeF(std::ceil(contentWidth + 2 * margin), std::ceil(height + m.footer.height() + 7));
    const double W = out.size.width(), H = out.size.height();

    out.titleOrigin = QPointF(margin, H - 10 - m.title.height());
    double top = out.titleOrigin.y() - 7;
    if (chips) {
        const double y = H - 10 - m.title.height() - 7 - chipHeight;
        double x = m.immediateGroupStart == 0 ? margin + groupGap : margin;
        for (int i = 0; i < m.chipWidths.size(); ++i) {
            if (i > 0) {
                x += m.chipWidths[i - 1] + chipGap;
                if (m.immediateGroupStart == i)
                    x += groupGap;
            }
            out.chipRects << QRectF(x, y, m.chipWidths[i], chipHeight);
            if (m.immediateGroupStart == i && i > 0)
                out.separators << QRectF(x - 6.5, y + 5, 1, chipHeight - 10);
        }
        out.divider = QRectF(margin, y - 9, W - 2 * margin, 1);
        top = y - 9 - 8;
    }

    for (qsizetype i = 0; i < rowCount; ++i) {
        const QSizeF key = m.keys[i], text = m.texts[i];
        const double h = rowHeight(key, text);
        const double y = top - h;
        RowFrame row;
        row.textOrigin = QPointF(margin, y + (h - text.height()) / 2);
        if (!(i < emptyKeys.size() && emptyKeys[i])) {
            const double capWidth = key.width() + 10, capHeight = key.height() + 4;
            const QRectF cap(W - margin - capWidth, y + (h - capHeight) / 2, capWidth, capHeight);
            row.keyCap = cap;
            row.keyOrigin = QPointF(cap.x() + 5, cap.y() + 2);
        }
        out.rows << row;
        top = y - 5;
    }
    out.footerOrigin = QPointF(margin, 8);
    return out;
}

}  // namespace NebrikShared::ScreenshotHintPanelLayout
