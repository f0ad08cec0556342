#include "StiktoApp/MainWindow/UI/Thumbnail.h"

#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>

namespace StiktoApp {

namespace {

using Kind = StickerListRow::Kind;

QColor secondaryColor(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

}  // namespace

QColor Thumbnail::tint(Kind kind)
{
    switch (kind) {
    case Kind::image:
    case Kind::file:
    case Kind::folder: return QColor(142, 142, 147);
    case Kind::video:
    case Kind::color: return QColor(255, 45, 85);
    case Kind::text: return QColor(255, 149, 0);
    case Kind::code: return QColor(48, 176, 199);
    case Kind::web: return QColor(0, 122, 255);
    case Kind::pdf: return QColor(255, 59, 48);
    case Kind::document: return QColor(88, 86, 214);
    case Kind::audio: return QColor(175, 82, 222);
    }
    return Qt::gray;
}

void Thumbnail::paint(QPainter& painter, const QRectF& rect, const QImage& image, Kind kind,
                      const QList<NebrikShared::PinnedColor>& swatches, bool dimmed, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(dimmed ? 0.45 : 1.0);
    QPainterPath shape;
    shape.addRoundedRect(rect, 6, 6);
    QColor background = image.isNull() ? tint(kind) : secondaryColor(palette);
    background.setAlphaF(image.isNull() ? 0.18 : 0.08);
    painter.fillPath(shape, background);
    painter.setClipPath(shape);
    if (!swatches.isEmpty()) {
        const int count = int(std::min<qsizetype>(swatches.size(), 5));
        const double stripe = rect.width() / count;
        for (int i = 0; i < count; ++i) {
            const NebrikShared::PinnedColor& c = swatches[i];
            painter.fillRect(QRectF(rect.left() + i * stripe, rect.top(), stripe + 0.5, rect.height()),
                             QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)));
        }
    } else if (!image.isNull()) {
        const QSizeF filled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(rect.center().x() - filled.width() / 2, rect.center().y() - filled.height() / 2,
                                 filled.width(), filled.height()),
                          image);
    } else {
        MainWindowSymbols::paint(painter, StickerListRow::symbol(kind),
                                 QRectF(rect.center().x() - 7, rect.center().y() - 7, 14, 14), tint(kind));
    }
    painter.setClipping(false);
    QColor border = palette.color(QPalette::WindowText);
    border.setAlphaF(0.1);
    painter.setPen(QPen(border, 0.5));
    painter.drawPath(shape);
    painter.restore();
}

}  // namespace StiktoApp
