#include "NebrikCore/Translation/TextBlockRuns.h"

#include <algorithm>
#include <cmath>

namespace NebrikCore::TextBlockRuns {

namespace {

bool continuesRun(const TextBlock& above, const TextBlock& below, const Tolerances& t)
{
    const QRectF a = above.pixelBox.normalized();
    const QRectF b = below.pixelBox.normalized();
    const double h = std::min(above.lineHeight, below.lineHeight);
    if (!(h > 0))
        return false;
    const double overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    if (!(overlap >= t.columnOverlapRatio * std::min(a.width(), b.width())))
        return false;
    const double gap = b.top() - a.bottom();
    if (!(-0.5 * h <= gap && gap <= t.verticalGapRatio * h))
        return false;
    if (!(std::max(above.lineHeight, below.lineHeight) / h <= t.lineHeightRatio))
        return false;
    return std::abs(b.left() - a.left()) <= t.leftEdgeRatio * h;
}

}  // namespace

QList<QList<qsizetype>> group(const QList<TextBlock>& blocks, const Tolerances& t)
{
    QList<QList<qsizetype>> runs;
    if (blocks.isEmpty())
        return runs;
    runs.append(QList<qsizetype>{0});
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        if (continuesRun(blocks[i - 1], blocks[i], t))
            runs.last().append(i);
        else
            runs.append(QList<qsizetype>{i});
    }
    return runs;
}

QRectF box(const QList<qsizetype>& indices, const QList<TextBlock>& blocks)
{
    if (indices.isEmpty())
        return QRectF();
    QRectF result = blocks.at(indices.first()).pixelBox.normalized();
    for (const qsizetype i : indices) {
        const QRectF r = blocks.at(i).pixelBox.normalized();
        const double left = std::min(result.left(), r.left());
        const double top = std::min(result.top(), r.top());
        result =
            QRectF(left, top, std::max(result.right(), r.right()) - left, std::max(result.bottom(), r.bottom()) - top);
    }
    return result;
}

}  // namespace NebrikCore::TextBlockRuns
