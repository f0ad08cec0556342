#include "NebrikShared/Capture/Screenshot/UI/RegionSizeBadge.h"

#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInfoBadgePainter.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace NebrikShared {

RegionSizeBadge::RegionSizeBadge(Platform::UserDefaults& defaults, QWidget* overlay)
    : QWidget(overlay), m_defaults(defaults)
{
    setObjectName(QStringLiteral("regionSizeBadge"));
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QString RegionSizeBadge::toggleLabel() const
{
    return L(QStringLiteral("capture.badge.shadow"));
}

bool RegionSizeBadge::shadowOn() const
{
    return ScreenshotDropShadow::isEnabled(m_defaults);
}

void RegionSizeBadge::setSizeText(const QString& text)
{
    m_text = text;
    const QSizeF size = RegionInfoBadgePainter::measure(text, toggleLabel());
    resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    update();
}

std::optional<QRectF> RegionSizeBadge::toggleArea() const
{
    return RegionInfoBadgePainter::toggleRect(QRectF(rect()), m_text, toggleLabel());
}

void RegionSizeBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RegionInfoBadgePainter::paint(painter, QRectF(rect()), m_text, toggleLabel(), shadowOn(), m_toggleHovered);
}

void RegionSizeBadge::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<QRectF> toggle = toggleArea(); toggle && toggle->contains(event->position())) {
        ScreenshotDropShadow::setEnabled(!shadowOn(), m_defaults);
        m_defaults.synchronize();
        update();
    }
}

void RegionSizeBadge::mouseReleaseEvent(QMouseEvent* event)
{
    // The press was the badge's: the overlay beneath sees neither.
    event->accept();
}

void RegionSizeBadge::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const std::optional<QRectF> toggle = toggleArea();
    const bool hovered = toggle && toggle->contains(event->position());
    if (hovered != m_toggleHovered) {
        m_toggleHovered = hovered;
        update();
    }
}

void RegionSizeBadge::leaveEvent(QEvent*)
{
    if (m_toggleHovered) {
        m_toggleHovered = false;
        update();
    }
}

}  // namespace NebrikShared
