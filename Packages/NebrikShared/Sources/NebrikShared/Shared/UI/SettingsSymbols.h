#pragma once
// Drawings of the permission icons the permissions sheet names that the
// settings window's own symbols do not cover; SymbolImage's table lists them.
#include <QColor>
#include <QRectF>

class QPainter;

namespace NebrikShared::SettingsSymbols {

// Each draws into a square box.
void accessibility(QPainter& painter, const QRectF& box, const QColor& color);
void video(QPainter& painter, const QRectF& box, const QColor& color);
void externaldrive(QPainter& painter, const QRectF& box, const QColor& color);

}  // namespace NebrikShared::SettingsSymbols
