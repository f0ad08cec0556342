#pragma once
// The thumbnail at the start of a row of the main window's lists.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "StiktoApp/MainWindow/StickerListRow.h"

#include <QColor>
#include <QImage>
#include <QList>

class QPainter;
class QPalette;
class QRectF;

namespace StiktoApp {

namespace Thumbnail {
inline constexpr double width = 40;
inline constexpr double height = 30;
QColor tint(StickerListRow::Kind kind);
// Stripes of the first five colours, else the image filling the frame, else
// the kind's symbol on its tint; faded to 45 % when dimmed.
void paint(QPainter& painter, const QRectF& rect, const QImage& image, StickerListRow::Kind kind,
           const QList<NebrikShared::PinnedColor>& swatches, bool dimmed, const QPalette& palette);
}  // namespace Thumbnail

}  // namespace StiktoApp
