#pragma once
// The size badge of a region and the size label drawn while a region is
// chosen: a small dark rounded box with the size in pixels and, for the badge
// of a committed region, a drop-shadow checkbox with its label. Texts come from
// RegionBadgeLayout::sizeText. Rectangles here are the painter's (y down).
// Main thread.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QFont;
class QPainter;

namespace NebrikShared::RegionInfoBadgePainter {

QFont sizeFont();
QFont labelFont();
// The badge's size: the size text with 6 points each side and 3 above and
// below, and the checkbox with its label when there is one.
QSizeF measure(const QString& sizeText, const std::optional<QString>& toggleLabel);
// The checkbox's area (the rest of the badge after the size text).
std::optional<QRectF> toggleRect(const QRectF& rect, const QString& sizeText,
                                 const std::optional<QString>& toggleLabel);
// `shadowOn` is given only with a toggle label.
void paint(QPainter& painter, const QRectF& rect, const QString& sizeText, const std::optional<QString>& toggleLabel,
           std::optional<bool> shadowOn, bool toggleHovered);

}  // namespace NebrikShared::RegionInfoBadgePainter
