#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerShadowPicture.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace NebrikShared::PinnedStickerShadowPicture {

namespace {

// A blur radius spreads like a Gaussian of half its size.
double sigma(double devicePixelRatio)
{
    return blurRadius / 2 * devicePixelRatio;
}

// How much of a blurred span [0, length) covers the pixel whose middle is at x:
// the difference of two error functions, since the blur of a box is separable.
std::vector<float> coverage(int length, int before, int total, double s)
{
    std::vector<float> out(size_t(std::max(total, 0)));
    const double scale = 1.0 / (s * std::sqrt(2.0));
    for (int i = 0; i < total; ++i) {
        const double x = i - before + 0.5;
        out[size_t(i)] = float(0.5 * (std::erf(x * scale) - std::erf((x - length) * scale)));
    }
    return out;
}

}  // namespace

QMargins margins(double devicePixelRatio)
{
    const int reach = int(std::ceil(3 * sigma(devicePixelRatio)));
    const int offset = int(std::lround(downwardOffset * devicePixelRatio));
    return QMargins(reach, std::max(0, reach - offset), reach, reach + offset);
}

Picture make(QSize size, double devicePixelRatio, double cornerRadius)
{
    if (size.isEmpty() || !(devicePixelRatio > 0))
        return {};
    const QMargins room = margins(devicePixelRatio);
    const int width = size.width() + room.left() + room.right();
    const int height = size.height() + room.top() + room.bottom();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const double s = sigma(devicePixelRatio);
    const int offset = int(std::lround(downwardOffset * devicePixelRatio));
    const std::vector<float> across = coverage(size.width(), room.left(), width, s);
    const std::vector<float> down = coverage(size.height(), room.top() + offset, height, s);
    const float opacity = PinnedImageAppearance::baseShadowOpacity * 255.0f;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float row = down[size_t(y)] * opacity;
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(0, 0, 0, int(std::lround(row * across[size_t(x)])));
    }
    // Nothing under the sticker itself.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    QPainterPath inside;
    const double radius = cornerRadius * devicePixelRatio;
    inside.addRoundedRect(QRectF(QPointF(room.left(), room.top()), QSizeF(size)), radius, radius);
    painter.fillPath(inside, Qt::black);
    painter.end();
    const int corner = int(std::ceil(radius));
    const QRect clear = QRect(QPoint(room.left(), room.top()), size).adjusted(corner, corner, -corner, -corner);
    return {image, room, clear.isValid() ? clear : QRect()};
}

}  // namespace NebrikShared::PinnedStickerShadowPicture
