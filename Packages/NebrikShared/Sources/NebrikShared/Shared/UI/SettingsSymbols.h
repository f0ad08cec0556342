#pragma once
// Drawings of the symbols the settings pages name (status marks, permission
// icons), kept apart from SymbolImage's own; SymbolImage's table lists them.
#include <QColor>
#include <QRectF>

class QPainter;

namespace NebrikShared::SettingsSymbols {

// Each draws into a square box.
void checkmarkCircleFill(QPainter& painter, const QRectF& box, const QColor& color);
void arrowDownCircleFill(QPainter& painter, const QRectF& box, const QColor& color);
void exclamationmarkTriangleFill(QPainter& painter, const QRectF& box, const QColor& color);
void accessibility(QPainter& painter, const QRectF& box, const QColor& color);
void cameraViewfinder(QPainter& painter, const QRectF& box, const QColor& color);
void mic(QPainter& painter, const QRectF& box, const QColor& color);
void video(QPainter& painter, const QRectF& box, const QColor& color);
void externaldrive(QPainter& painter, const QRectF& box, const QColor& color);
void docOnClipboard(QPainter& painter, const QRectF& box, const QColor& color);

}  // namespace NebrikShared::SettingsSymbols
