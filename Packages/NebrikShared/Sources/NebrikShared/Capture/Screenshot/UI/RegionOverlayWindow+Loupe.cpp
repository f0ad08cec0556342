// The loupe over the frozen display: the pixels about the pointer magnified as
// sharp squares in a circle, a crosshair that leaves the centre pixel bare,
// the pixel position and zoom below, and in a screenshot session the colour
// under the pointer above. Also the notice shown when element picking cannot
// read other programs.
#include "NebrikShared/Capture/Screenshot/RegionLoupe.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <cmath>

namespace NebrikShared {

namespace {

QFont monoDigits(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(size);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

void RegionOverlayWindow::drawLoupe(QPainter& painter, QPointF p, const std::optional<QRectF>& avoiding,
                                    bool showColor) const
{
    if (!hasFrozen() || !m_keys)
        return;
    const double scale = m_handler->scale();
    const double boundsHeight = m_screen.frame.height();
    const QImage& image = m_frozen.image;
    const double zoom = m_keys->loupeZoom();
    const std::optional<RegionLoupe::Sample> sample = RegionLoupe::sample(p, zoom, scale, boundsHeight, image.size());
    if (!sample)
        return;
    const QRectF bounds(QPointF(0, 0), m_screen.frame.size());
    const QRectF loupe = toWidget(RegionLoupe::placement(p, RegionLoupe::diameter, bounds, avoiding));
    const double k = sample->pixelSide;
    const double side = k * sample->source.width();
    const auto onPixels = [scale](double v) { return std::round(v * scale) / scale; };
    const QRectF square(onPixels(loupe.center().x() - side / 2), onPixels(loupe.center().y() - side / 2), side, side);
    QPainterPath circle;
    circle.addEllipse(loupe);

    painter.save();
    // The shadow: a soft dark ring 2 points below.
    for (int i = 3; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addEllipse(loupe.translated(0, 2).adjusted(-i, -i, i, i));
        painter.fillPath(shadow, QColor(0, 0, 0, int(0.1 * 255)));
    }
    painter.fillPath(circle, Qt::black);
    painter.restore();

    painter.save();
    painter.setClipPath(circle, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(square, image.copy(sample->source));
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(0.45);
    const QPointF c = square.center();
    const double h = k / 2;
    painter.fillRect(QRectF(c.x() - h, loupe.top(), k, c.y() - h - loupe.top()), accent);
    painter.fillRect(QRectF(c.x() - h, c.y() + h, k, loupe.bottom() - c.y() - h), accent);
    painter.fillRect(QRectF(loupe.left(), c.y() - h, c.x() - h - loupe.left(), k), accent);
    painter.fillRect(QRectF(c.x() + h, c.y() - h, loupe.right() - c.x() - h, k), accent);
    painter.restore();

    painter.save();
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(loupe);

    const QString label = QStringLiteral("%1, %2  \u00d7%3")
                              .arg(qint64(p.x() * scale))
                              .arg(qint64(scale * (boundsHeight - p.y())))
                              .arg(qint64(std::clamp(std::round(zoom), 2.0, 32.0)));
    painter.setFont(monoDigits(10));
    const QFontMetricsF labelMetrics(painter.font());
    const QSizeF labelSize(labelMetrics.horizontalAdvance(label) + 8, labelMetrics.height() + 4);
    const QRectF labelBox(loupe.center().x() - labelSize.width() / 2, loupe.bottom() + 4, labelSize.width(),
                          labelSize.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.75 * 255)));
    painter.drawRoundedRect(labelBox, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(labelBox.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter, label);

    const std::optional<QColor> color =
        showColor ? RegionLoupe::pixelColor(image, p, scale, boundsHeight) : std::nullopt;
    if (color) {
        const QString hex = RegionLoupe::hexText(color->red(), color->green(), color->blue());
        painter.setFont(monoDigits(11));
        const QFontMetricsF metrics(painter.font());
        const double textWidth = metrics.horizontalAdvance(hex);
        const QSizeF tagSize(textWidth + 27, std::max(metrics.height(), 12.0) + 5);
        double x = loupe.center().x() - tagSize.width() / 2;
        x = std::clamp(x, 4.0, std::max(4.0, width() - 4 - tagSize.width()));
        double y = loupe.top() - 8 - tagSize.height();
        // Too near the top: below the loupe, clear of the coordinate label.
        if (y < 4)
            y = loupe.bottom() + 30;
        const QRectF tag(x, y, tagSize.width(), tagSize.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.78 * 255)));
        painter.drawRoundedRect(tag, 4, 4);
        const QRectF swatch(tag.left() + 5, tag.center().y() - 6, 12, 12);
        painter.setBrush(*color);
        painter.setPen(QPen(QColor(255, 255, 255, int(0.6 * 255)), 0.5));
        painter.drawRoundedRect(swatch, 2, 2);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(swatch.right() + 5, tag.top(), textWidth + 1, tag.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, hex);
    }
    painter.restore();
}

void RegionOverlayWindow::drawElementNotice(QPainter& painter) const
{
    QString text = L("element.detect.permission");
    text.replace(QStringLiteral("{appName}"), BuildTarget::current().displayName());
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(13);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF textBox = metrics.boundingRect(QRectF(0, 0, 420, 1000), Qt::TextWordWrap | Qt::AlignCenter, text);
    const QRectF box(QPointF(0, 0), textBox.size() + QSizeF(32, 20));
    const QRectF placed(rect().center().x() - box.width() / 2, rect().center().y() - box.height() / 2, box.width(),
                        box.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.78 * 255)));
    painter.drawRoundedRect(placed, 10, 10);
    painter.setPen(Qt::white);
    painter.drawText(placed.adjusted(16, 10, -16, -10), Qt::TextWordWrap | Qt::AlignCenter, text);
    painter.restore();
}

}  // namespace NebrikShared
