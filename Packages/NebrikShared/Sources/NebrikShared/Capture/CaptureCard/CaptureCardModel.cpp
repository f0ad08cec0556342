#include "NebrikShared/Capture/CaptureCard/CaptureCardModel.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

CaptureCardItem CaptureCardItem::addingCopyText(Action copyText, Action translate) const
{
    CaptureCardItem copy = *this;
    copy.onCopyText = std::move(copyText);
    copy.onTranslate = std::move(translate);
    copy.waveform.clear();
    copy.duration = 0;
    return copy;
}

bool canOpenCapturedFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && !info.isSymLink() && !info.isExecutable() &&
           info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) != 0;
}

double CaptureCardMetrics::actionRowWidth(int count)
{
    if (count < 1)
        return 0;
    return count * actionButtonSide + (count - 1) * actionRowSpacing;
}

QList<QRectF> CaptureCardMetrics::actionButtonFrames(int count, QSizeF card)
{
    QList<QRectF> frames;
    if (count < 1)
        return frames;
    const int rows = (count + maximumActionCount - 1) / maximumActionCount;
    const double step = actionButtonSide + actionRowSpacing;
    const double firstTop = card.height() - actionRowBottomInset - actionButtonSide - (rows - 1) * step;
    for (int row = 0; row < rows; ++row) {
        // The earlier rows take the one extra button each that an even split leaves.
        const int inRow = count / rows + (row < count % rows ? 1 : 0);
        const double left = (card.width() - actionRowWidth(inRow)) / 2;
        for (int i = 0; i < inRow; ++i)
            frames.append(QRectF(left + i * step, firstTop + row * step, actionButtonSide, actionButtonSide));
    }
    return frames;
}

double outwardX(CaptureCardCorner corner)
{
    return corner == CaptureCardCorner::bottomRight || corner == CaptureCardCorner::topRight ? 1 : -1;
}

double slideInDX(CaptureCardCorner corner)
{
    return 24 * outwardX(corner);
}

bool isTop(CaptureCardCorner corner)
{
    return corner == CaptureCardCorner::topRight || corner == CaptureCardCorner::topLeft;
}

QPointF cardOrigin(CaptureCardCorner corner, const QSizeF& size, const QRectF& rect, double inset)
{
    const double x = outwardX(corner) > 0 ? rect.x() + rect.width() - size.width() - inset : rect.x() + inset;
    const double y = isTop(corner) ? rect.y() + rect.height() - size.height() - inset : rect.y() + inset;
    return {x, y};
}

std::optional<QRectF> captureStackFrame(const std::optional<QRectF>& stackScreen, const std::optional<QRectF>& survivor,
                                        const std::optional<QRectF>& fallback)
{
    if (stackScreen)
        return stackScreen;
    if (survivor)
        return survivor;
    return fallback;
}

namespace CaptureCardDrag {

CaptureCardDragMode mode(const QPointF& translation, CaptureCardCorner corner)
{
    const double dx = translation.x();
    const bool horizontal = std::abs(dx) > horizontalBias * std::abs(translation.y());
    const bool outward = dx * outwardX(corner) > 0;
    return horizontal && outward ? CaptureCardDragMode::dismiss : CaptureCardDragMode::file;
}

double opacity(double offset)
{
    return 1 - 0.65 * std::min(std::abs(offset) / dismissDistance, 1.0);
}

bool commits(double offset, double velocity, CaptureCardCorner corner)
{
    if (std::abs(offset) >= dismissDistance)
        return true;
    return velocity * outwardX(corner) >= flingVelocity && std::abs(offset) >= flingMinimumTravel;
}

double escapeDuration(double velocity)
{
    const double v = std::abs(velocity);
    if (!(v > flingVelocity))
        return 0.22;
    return 0.22 - 0.13 * (std::min(v, 4000.0) - flingVelocity) / 3000;
}

double railOffset(double travel, CaptureCardCorner corner)
{
    return outwardX(corner) > 0 ? std::max(travel, 0.0) : std::min(travel, 0.0);
}

double releaseVelocity(double smoothed, double secondsSinceMotion)
{
    return secondsSinceMotion > flingStaleness ? 0 : smoothed;
}

bool revertsToFileDrag(double travel, CaptureCardCorner corner)
{
    return travel * outwardX(corner) <= -revertToFileMargin;
}

}  // namespace CaptureCardDrag

}  // namespace NebrikShared
