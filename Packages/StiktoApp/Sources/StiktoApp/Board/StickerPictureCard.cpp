#include "StiktoApp/Board/StickerPictureCard.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace StiktoApp::StickerPictureCard {

namespace {

// The smallest sticker size and a bound that keeps a damaged frame from
// asking for a huge card.
constexpr double minimumWidth = 160;
constexpr double minimumHeight = 90;
constexpr double maximumSide = 2000;

double bounded(double value, double minimum)
{
    return std::isfinite(value) ? std::clamp(value, minimum, maximumSide) : minimum;
}

}  // namespace

bool isPicture(const StickerBoardRecord& record)
{
    return record.kind == StickerBoardRecord::Kind::image || record.kind == StickerBoardRecord::Kind::video;
}

QSizeF size(const StickerBoardRecord& record)
{
    return {std::round(bounded(record.frame.width, minimumWidth)),
            std::round(bounded(record.frame.height, minimumHeight))};
}

QString description(const StickerBoardRecord& record)
{
    QString name;
    if (record.asset)
        name = QStringLiteral("asset ") + *record.asset;
    else if (record.path)
        name = QStringLiteral("file ") + QFileInfo(*record.path).fileName();
    else if (record.textAsset)
        name = QStringLiteral("text file ") + *record.textAsset;
    if (record.title && !record.title->isEmpty())
        name = name.isEmpty() ? QStringLiteral("\"%1\"").arg(*record.title)
                              : QStringLiteral("\"%1\" (%2)").arg(*record.title, name);
    return name.isEmpty() ? QStringLiteral("a picture without a name") : name;
}

QImage image(QSizeF size, const QString& title, const QString& note, bool picture)
{
    QImage card(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(card.rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(bounds, 10, 10);
    painter.fillPath(outline, QColor(236, 236, 240));
    painter.setPen(QPen(QColor(160, 160, 168), 1, Qt::DashLine));
    painter.drawPath(outline);

    // A framed picture with a hill and a sun, as the placeholder of a picture;
    // a page of lines, of a text.
    const double side = std::min({bounds.width(), bounds.height()}) * 0.3;
    const QRectF icon(bounds.center().x() - side / 2, bounds.top() + bounds.height() * 0.18, side, side * 0.75);
    painter.setPen(QPen(QColor(120, 120, 128), std::max(1.0, side / 24)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(icon, side / 10, side / 10);
    if (picture) {
        QPainterPath hill;
        hill.moveTo(icon.left(), icon.bottom());
        hill.lineTo(icon.left() + icon.width() * 0.4, icon.top() + icon.height() * 0.45);
        hill.lineTo(icon.right(), icon.bottom());
        painter.drawPath(hill);
        painter.drawEllipse(QPointF(icon.left() + icon.width() * 0.75, icon.top() + icon.height() * 0.3), side / 12,
                            side / 12);
    } else {
        for (int line = 1; line <= 3; ++line) {
            const double y = icon.top() + icon.height() * line / 4;
            painter.drawLine(QPointF(icon.left() + side / 8, y),
                             QPointF(icon.right() - side / 8 - (line == 3 ? side / 4 : 0), y));
        }
    }

    QFont font = painter.font();
    font.setPixelSize(int(std::clamp(bounds.height() / 9, 10.0, 18.0)));
    const QRectF text(bounds.left() + 8, icon.bottom() + 6, bounds.width() - 16, bounds.bottom() - icon.bottom() - 10);
    painter.setPen(QColor(60, 60, 66));
    font.setBold(true);
    painter.setFont(font);
    const QString shownTitle = painter.fontMetrics().elidedText(title, Qt::ElideMiddle, int(text.width()));
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, shownTitle);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(90, 90, 98));
    painter.drawText(text.adjusted(0, painter.fontMetrics().height() + 2, 0, 0),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, note);
    painter.end();
    return card;
}

}  // namespace StiktoApp::StickerPictureCard
