#pragma once
// Where a new sticker goes and how large it starts: the screen under the
// pointer (else the source window's, else the main one), and a first frame for
// the payload's kind on it (an image at its size in points, shrunk to fit but
// never enlarged; a note to its text; the other kinds at their fixed sizes).
// Without any screen the area is 960 × 640 at the origin.
//
// Geometry in global points, y up.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QWindow;

namespace Platform {
class ScreenList;
struct ScreenInfo;
}  // namespace Platform

namespace NebrikShared::PinnedStickerPlacement {

// Where stickers go without any screen.
inline constexpr QRectF noScreenArea(0, 0, 960, 640);

// The first frame of a sticker and its session's base size and scale.
struct InitialLayout {
    QRectF frame;
    QSizeF initialSize;
    double initialScale = 1;
};

std::optional<Platform::ScreenInfo> targetScreen(const QWindow* sourceWindow, const Platform::ScreenList& screens);
InitialLayout initialLayout(const PinnedContentPayload& payload, const QWindow* sourceWindow,
                            const PinnedStickerEnvironment& environment);
// A note's frame: code wider than prose, as tall as its text within the screen.
QRectF initialFrame(const QString& text, bool isCode, const QWindow* sourceWindow, const Platform::ScreenList& screens);
// A fixed size, at most nine tenths of the screen, centred on it.
QRectF centeredInitialFrame(QSizeF size, const QWindow* sourceWindow, const Platform::ScreenList& screens);
// A PDF's size by its first page's shape.
QSizeF pdfInitialSize(const QString& path, const QWindow* sourceWindow, const PinnedStickerEnvironment& environment);

}  // namespace NebrikShared::PinnedStickerPlacement
