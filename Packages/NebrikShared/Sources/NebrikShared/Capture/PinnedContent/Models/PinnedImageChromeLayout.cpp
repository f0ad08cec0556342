#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageChromeLayout.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

constexpr double kGap = 8;
constexpr double kAbove = 6;

}  // namespace

PinnedImageChromeLayout::Frames PinnedImageChromeLayout::frames(const QRectF& sticker, QSizeF leading, QSizeF center,
                                                                QSizeF trailing, bool prefersOutside)
{
    const double minX = sticker.x();
    const double maxX = sticker.x() + sticker.width();
    const double midX = sticker.x() + sticker.width() / 2;
    const double maxY = sticker.y() + sticker.height();
    const double rowHeight = std::max({leading.height(), center.height(), trailing.height()});

    double leadingX = minX + kGap;
    double centerX = midX - center.width() / 2;
    double trailingX = maxX - kGap - trailing.width();
    const bool fitsAcross = minX + kGap <= centerX && leadingX + leading.width() + kGap <= centerX &&
                            centerX + center.width() + kGap <= trailingX;
    const bool fitsInside = fitsAcross && rowHeight + kGap <= sticker.height();

    double y = maxY + kAbove;
    if (fitsInside && !prefersOutside) {
        y = maxY - kGap - rowHeight;
    } else if (!(fitsAcross && prefersOutside)) {
        // Packed even when the row would fit across a sticker too short for it.
        centerX = leadingX + leading.width() + kGap;
        trailingX = centerX + center.width() + kGap;
        if (trailingX + trailing.width() > maxX + kGap) {
            const double block = leading.width() + kGap + center.width() + kGap + trailing.width();
            leadingX = midX - block / 2;
            centerX = leadingX + leading.width() + kGap;
            trailingX = centerX + center.width() + kGap;
        }
    }
    const double rowY = std::round(y);
    return {QRectF(std::round(leadingX), rowY, leading.width(), leading.height()),
            QRectF(std::round(centerX), rowY, center.width(), center.height()),
            QRectF(std::round(trailingX), rowY, trailing.width(), trailing.height())};
}

QRectF PinnedImageHoverRegion::interactionFrame(const QRectF& imageFrame, const QList<QRectF>& controlsFrames)
{
    QRectF region = imageFrame.normalized();
    double minX = region.x();
    double minY = region.y();
    double maxX = region.x() + region.width();
    double maxY = region.y() + region.height();
    for (const QRectF& raw : controlsFrames) {
        const QRectF frame = raw.normalized();
        minX = std::min(minX, frame.x());
        minY = std::min(minY, frame.y());
        maxX = std::max(maxX, frame.x() + frame.width());
        maxY = std::max(maxY, frame.y() + frame.height());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace NebrikShared
