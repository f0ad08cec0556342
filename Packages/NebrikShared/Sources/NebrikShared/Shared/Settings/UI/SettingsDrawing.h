#pragma once
// Drawing helpers the settings widgets share: rounded shapes, the key capsule,
// the outlined card and the row padding.
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

namespace NebrikShared::SettingsDrawing {

inline QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A capsule filled with the secondary colour at 10 % and outlined at 20 %.
inline void paintCapsule(QPainter& painter, const QRectF& rect, const SemanticColors& colors)
{
    const QRectF capsule = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = rounded(capsule, capsule.height() / 2);
    painter.fillPath(path, colors.secondary(0.1));
    painter.setPen(QPen(colors.secondary(0.2), 1));
    painter.drawPath(path);
}

// A rounded card filled and outlined, the outline inside `rect`.
inline void paintCardShape(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& fill,
                           const QColor& stroke, double width)
{
    const QRectF inner = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.fillPath(rounded(inner, cornerRadius), fill);
    painter.setPen(QPen(stroke, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(inner, cornerRadius));
}

inline QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

inline void setPadding(QBoxLayout* layout, double leading, double vertical, double trailing)
{
    layout->setContentsMargins(int(leading), int(vertical), int(trailing), int(vertical));
}

}  // namespace NebrikShared::SettingsDrawing
