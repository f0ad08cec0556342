#include "NebrikShared/Capture/Screenshot/UI/RegionQRBadge.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace NebrikShared {

RegionQRBadge::RegionQRBadge(QString payload, Platform::Pasteboard* pasteboard, AnnotationTooltip* tooltip,
                             Platform::Scheduler& scheduler, QWidget* overlay)
    : QWidget(overlay)
    , m_payload(std::move(payload))
    , m_pasteboard(pasteboard)
    , m_tooltip(tooltip)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("qrBadge"));
    setFixedSize(int(side), int(side));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QRectF RegionQRBadge::frameFor(const QRectF& b, const QRectF& r)
{
    const QRectF box(r.x() + b.x() * r.width(), r.y() + b.y() * r.height(), b.width() * r.width(),
                     b.height() * r.height());
    const double x = std::min(std::max(box.right() - side / 2, r.left() + margin), r.right() - side - margin);
    const double y = std::min(std::max(box.bottom() - side / 2, r.top() + margin), r.bottom() - side - margin);
    return QRectF(x, y, side, side);
}

QRectF RegionQRBadge::visiblePart(const QRectF& frame, const QRectF& region)
{
    return frame.intersected(region);
}

void RegionQRBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setBrush((m_hovering || m_confirmed) ? QColor(Qt::white) : QColor(255, 255, 255, int(0.9 * 255)));
    painter.setPen(QPen(QColor(0, 0, 0, int(0.35 * 255)), 1));
    painter.drawEllipse(circle);
    const QRectF glyph(QPointF(side / 2 - 7, side / 2 - 7), QSizeF(14, 14));
    SymbolImage::paint(painter, m_confirmed ? QStringLiteral("checkmark") : QStringLiteral("qrcode"), glyph,
                       m_confirmed ? QColor(52, 199, 89) : QColor(Qt::black));
}

void RegionQRBadge::mousePressEvent(QMouseEvent* event)
{
    // Kept here: the overlay beneath never sees the press.
    event->accept();
}

void RegionQRBadge::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_pasteboard)
        OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, m_payload, *m_pasteboard);
    m_confirmed = true;
    update();
    const QPointer<RegionQRBadge> self(this);
    m_scheduler.after(confirmSeconds, [self] {
        if (!self)
            return;
        self->m_confirmed = false;
        self->update();
    });
}

void RegionQRBadge::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
    if (m_tooltip)
        m_tooltip->show(L(QStringLiteral("annotation.qr.copy")),
                        Platform::ScreenGeometry::fromQt(QRectF(mapToGlobal(QPoint(0, 0)), QSizeF(size()))),
                        AnnotationTooltip::Placement::above);
}

void RegionQRBadge::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
    if (m_tooltip)
        m_tooltip->cancel();
}

}  // namespace NebrikShared
