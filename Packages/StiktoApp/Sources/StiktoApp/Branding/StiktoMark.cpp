#include "StiktoApp/Branding/StiktoMark.h"

#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <functional>

namespace StiktoApp::StiktoMark {

namespace {

constexpr qreal designSide = 18;
// The tile of the application icon, in a design box of 128.
constexpr qreal tileBox = 128;
const QColor tileColor(0xFF, 0xC9, 0x40);
const QColor tileEdgeColor(0xE0, 0xA8, 0x20);
const QColor tileMarkColor(0x2B, 0x2B, 0x2B);
// The tray's tile has a darker, wider edge: at panel size the yellow alone
// fades into a light panel, the dark edge into a dark one, never both.
const QColor trayEdgeColor(0x8C, 0x5E, 0x00);
constexpr qreal trayEdgeWidth = 10;

// Draws on every paint, so the icon is sharp at any size.
class DrawnIconEngine final : public QIconEngine {
public:
    using Drawing = std::function<void(QPainter&, const QRectF&, QIcon::Mode)>;
    DrawnIconEngine(QSize nominal, Drawing drawing) : m_nominal(nominal), m_drawing(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        if (painter)
            m_drawing(*painter, QRectF(rect), mode);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_nominal}; }
    QIconEngine* clone() const override { return new DrawnIconEngine(m_nominal, m_drawing); }
    QString key() const override { return QStringLiteral("StiktoMark"); }

private:
    QSize m_nominal;
    Drawing m_drawing;
};

QSize nominalSize(qreal side)
{
    const int pixels = qMax(1, qRound(side));
    return {pixels, pixels};
}

QColor templateColor(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled: return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected: return palette.color(QPalette::Active, QPalette::HighlightedText);
    default: return palette.color(QPalette::Active, QPalette::WindowText);
    }
}

}  // namespace

void draw(QPainter& painter, const QRectF& rect, const QColor& color)
{
    if (!painter.isActive() || rect.isEmpty())
        return;
    const qreal unit = qMin(rect.width(), rect.height()) / designSide;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center().x() - 9 * unit, rect.center().y() - 9 * unit);
    painter.scale(unit, unit);

    // The stem up from (5.5, 15), then three quarters of a circle around
    // (9, 6.5) over the top and down the right side to (9, 10).
    QPainterPath path;
    path.moveTo(5.5, 15);
    path.lineTo(5.5, 6.5);
    path.arcTo(QRectF(5.5, 3, 7, 7), 180, -270);
    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(7.5, 5, 3, 3));
    painter.restore();
}

QIcon image(qreal side)
{
    QIcon icon(new DrawnIconEngine(nominalSize(side), [](QPainter& painter, const QRectF& rect, QIcon::Mode mode) {
        draw(painter, rect, templateColor(mode));
    }));
    icon.setIsMask(true);
    return icon;
}

QString accessibilityDescription()
{
    return NebrikShared::BuildTarget::current().displayName();
}

QIcon image(qreal side, const QColor& color)
{
    return QIcon(new DrawnIconEngine(nominalSize(side), [color](QPainter& painter, const QRectF& rect, QIcon::Mode) {
        draw(painter, rect, color);
    }));
}

namespace {

void drawTile(QPainter& painter, const QRectF& rect, const QColor& edge, qreal edgeWidth)
{
    if (!painter.isActive() || rect.isEmpty())
        return;
    const qreal unit = qMin(rect.width(), rect.height()) / tileBox;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center().x() - tileBox / 2 * unit, rect.center().y() - tileBox / 2 * unit);
    painter.scale(unit, unit);
    painter.setPen(QPen(edge, edgeWidth));
    painter.setBrush(tileColor);
    painter.drawRoundedRect(QRectF(10, 10, 108, 108), 24, 24);
    painter.restore();
    // The mark fills 80 of the 128 units, centred.
    const QRectF markRect(rect.center().x() - 40 * unit, rect.center().y() - 40 * unit, 80 * unit, 80 * unit);
    draw(painter, markRect, tileMarkColor);
}

}  // namespace

void drawApplicationIcon(QPainter& painter, const QRectF& rect)
{
    drawTile(painter, rect, tileEdgeColor, 4);
}

void drawTrayIcon(QPainter& painter, const QRectF& rect)
{
    drawTile(painter, rect, trayEdgeColor, trayEdgeWidth);
}

QIcon trayIcon()
{
    return QIcon(new DrawnIconEngine(QSize(22, 22), [](QPainter& painter, const QRectF& rect, QIcon::Mode) {
        drawTrayIcon(painter, rect);
    }));
}

QIcon applicationIcon()
{
    return QIcon(new DrawnIconEngine(QSize(128, 128), [](QPainter& painter, const QRectF& rect, QIcon::Mode) {
        drawApplicationIcon(painter, rect);
    }));
}

}  // namespace StiktoApp::StiktoMark
