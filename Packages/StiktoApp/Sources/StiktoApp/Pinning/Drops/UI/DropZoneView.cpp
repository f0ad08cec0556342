#include "StiktoApp/Pinning/Drops/UI/DropZoneView.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "StiktoApp/Branding/StiktoMark.h"
#include "StiktoApp/Pinning/Drops/DropContent.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace StiktoApp {

namespace {

using NebrikShared::L;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

DropZoneView::DropZoneView(DropZonePanel& panel)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus)
    , m_panel(panel)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
}

void DropZoneView::present(const QRectF& frame, double menuBarHeight)
{
    m_menuBarHeight = menuBarHeight;
    setGeometry(Platform::ScreenGeometry::toQt(frame).toRect());
    update();
    show();
    // Over whatever came up since, the tray's panel included.
    raise();
}

void DropZoneView::setTargeted(bool targeted)
{
    m_targeted = targeted;
    update();
}

void DropZoneView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height(), bar = m_menuBarHeight;
    const QColor accent = palette().color(QPalette::Highlight);

    // Almost clear, yet there for the pointer: the band over the panel takes
    // the drag as the card does.
    painter.fillRect(QRectF(0, 0, w, bar), QColor(0, 0, 0, 3));

    const QRectF card(8, bar + 6, w - 16, h - bar - 14);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 12, 12);
    // A soft shadow two points below the card.
    for (int ring = 5; ring >= 1; --ring) {
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, 2).adjusted(-ring, -ring, ring, ring), 12 + ring, 12 + ring);
        painter.fillPath(shadow, QColor(0, 0, 0, 10));
    }
    painter.fillPath(cardPath, palette().color(QPalette::Window));
    if (m_targeted)
        painter.fillPath(cardPath, withAlpha(accent, 0.14));

    QPen dashes(m_targeted ? accent : withAlpha(palette().color(QPalette::PlaceholderText), 0.5), 1.5);
    dashes.setDashPattern({5 / 1.5, 4 / 1.5});
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(4, 4, -4, -4), 9, 9);

    const QColor content = m_targeted ? accent : palette().color(QPalette::WindowText);
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    const QString title = L("stikto.dropZone.title");
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(title), textHeight = metrics.height();
    const double x0 = card.center().x() - (textWidth + 30) / 2;
    StiktoMark::draw(painter, QRectF(x0, card.center().y() - 11, 22, 22), content);
    painter.setFont(font);
    painter.setPen(content);
    painter.drawText(QRectF(x0 + 30, card.center().y() - textHeight / 2, textWidth + 1, textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
}

void DropZoneView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !DropContent::isAcceptable(event->mimeData()->formats())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_panel.dragEntered();
}

void DropZoneView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropZoneView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_panel.dragExited();
}

void DropZoneView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !m_panel.drop(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace StiktoApp
