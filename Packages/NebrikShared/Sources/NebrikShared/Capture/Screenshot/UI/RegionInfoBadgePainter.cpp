#include "NebrikShared/Capture/Screenshot/UI/RegionInfoBadgePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace NebrikShared::RegionInfoBadgePainter {

namespace {

double textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

}  // namespace

QFont sizeFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont labelFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

QSizeF measure(const QString& sizeText, const std::optional<QString>& toggleLabel)
{
    double width = textWidth(sizeFont(), sizeText) + 12;
    if (toggleLabel)
        width += textWidth(labelFont(), *toggleLabel) + 27;
    return {std::ceil(width), std::ceil(QFontMetricsF(sizeFont()).height() + 6)};
}

std::optional<QRectF> toggleRect(const QRectF& rect, const QString& sizeText, const std::optional<QString>& toggleLabel)
{
    if (!toggleLabel)
        return std::nullopt;
    const double x = rect.left() + 6 + textWidth(sizeFont(), sizeText) + 5;
    return QRectF(x, rect.top(), rect.right() - x, rect.height());
}

void paint(QPainter& painter, const QRectF& r, const QString& sizeText, const std::optional<QString>& toggleLabel,
           std::optional<bool> shadowOn, bool toggleHovered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(r, 4, 4);
    painter.fillPath(box, QColor(0, 0, 0, int(0.75 * 255 + 0.5)));
    const QFontMetricsF sizeMetrics(sizeFont());
    painter.setFont(sizeFont());
    painter.setPen(Qt::white);
    painter.drawText(QPointF(r.left() + 6, r.top() + 3 + sizeMetrics.ascent()), sizeText);
    if (toggleLabel && shadowOn) {
        const double sizeWidth = textWidth(sizeFont(), sizeText);
        if (toggleHovered) {
            QPainterPath hover;
            hover.addRoundedRect(toggleRect(r, sizeText, toggleLabel)->adjusted(0, 1, 0, -1), 3, 3);
            painter.fillPath(hover, QColor(255, 255, 255, int(0.14 * 255 + 0.5)));
        }
        const QRectF square(r.left() + 6 + sizeWidth + 10, r.center().y() - 6, 12, 12);
        const QRectF check = square.adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath checkbox;
        checkbox.addRoundedRect(check, 2.5, 2.5);
        if (*shadowOn) {
            painter.fillPath(checkbox, Qt::white);
            QPainterPath mark;
            // The mark's points, named for a y-up box, drawn in this y-down painter.
            mark.moveTo(check.left() + 0.24 * check.width(), check.center().y());
            mark.lineTo(check.left() + 0.44 * check.width(), check.bottom() - 0.28 * check.height());
            mark.lineTo(check.right() - 0.2 * check.width(), check.top() + 0.26 * check.height());
            painter.setPen(QPen(QColor::fromRgbF(0.1, 0.1, 0.1), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(mark);
        } else {
            painter.setPen(QPen(QColor(255, 255, 255, int(0.9 * 255 + 0.5)), 1.5));
            painter.drawPath(checkbox);
        }
        painter.setFont(labelFont());
        painter.setPen(Qt::white);
        painter.drawText(QPointF(square.right() + 5, r.top() + 3 + QFontMetricsF(labelFont()).ascent()), *toggleLabel);
    }
    painter.restore();
}

}  // namespace NebrikShared::RegionInfoBadgePainter
