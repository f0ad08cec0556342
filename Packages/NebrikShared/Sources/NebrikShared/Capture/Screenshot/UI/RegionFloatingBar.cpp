#include "NebrikShared/Capture/Screenshot/UI/RegionFloatingBar.h"

#include "NebrikShared/Capture/Screenshot/RegionToolbarPlacement.h"
#include "Platform/Appearance/SystemColorScheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace NebrikShared {

namespace Placement = RegionToolbarPlacement;

RegionFloatingBar::RegionFloatingBar(QWidget* content, double minWidth, QWidget* overlay)
    : QWidget(overlay), m_content(content)
{
    setObjectName(QStringLiteral("regionFloatingBar"));
    // Glyphs and labels light on the dark fill, whatever the desktop's theme.
    setPalette(Platform::SystemColorScheme::palette(Platform::SystemColorScheme::Scheme::dark));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(Placement::horizontalInset), int(Placement::verticalInset),
                               int(Placement::horizontalInset), int(Placement::verticalInset));
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content->setParent(this);
    content->setMinimumSize(int(minWidth), int(Placement::minHeight));
    layout->addWidget(content);
    // The bar takes the pointer but never the keyboard: keys stay with the canvas.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void RegionFloatingBar::setOpaque(bool opaque)
{
    m_opaque = opaque;
    update();
}

QSizeF RegionFloatingBar::fittingSize() const
{
    layout()->activate();
    return QSizeF(sizeHint());
}

std::optional<QRectF> RegionFloatingBar::viewFrame(double boundsHeight) const
{
    if (isHidden())
        return std::nullopt;
    const QRectF g(geometry());
    return QRectF(g.x(), boundsHeight - g.bottom(), g.width(), g.height());
}

bool RegionFloatingBar::placeBy(const QRectF& region, QSizeF bounds, const std::optional<QPointF>& manualAnchor,
                                const std::function<QRectF(const QRectF&)>& toWidget)
{
    const Placement::Placed placed = Placement::place(fittingSize(), region, bounds, manualAnchor);
    setGeometry(toWidget(placed.frame).toRect());
    raise();
    return placed.above;
}

void RegionFloatingBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Placement::cornerRadius,
                        Placement::cornerRadius);
    // Over the frozen picture the fill is blended inside the overlay itself.
    painter.fillPath(path, QColor(30, 30, 32, m_opaque ? 255 : 225));
    painter.setPen(QPen(QColor(0, 0, 0, int(0.18 * 255)), 1));
    painter.drawPath(path);
}

}  // namespace NebrikShared
