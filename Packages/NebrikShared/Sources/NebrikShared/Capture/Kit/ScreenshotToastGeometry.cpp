#include "NebrikShared/Capture/Kit/ScreenshotToastGeometry.h"

#include <algorithm>

namespace NebrikShared::ScreenshotToastGeometry {

QSizeF backgroundSize(const QSizeF& label)
{
    return {label.width() + 2 * horizontalMargin, label.height() + 2 * verticalMargin};
}

namespace {

QRectF visibleFrame(const Platform::ScreenList& screens)
{
    std::optional<Platform::ScreenInfo> screen = screens.screenContaining(screens.pointerLocation());
    if (!screen)
        screen = screens.mainScreen();
    return screen ? screen->visibleFrame : QRectF();
}

}  // namespace

double labelWidthLimit(const Platform::ScreenList& screens)
{
    const QRectF visible = visibleFrame(screens);
    if (visible.isEmpty())
        return maxLabelWidth;
    // A margin of its own width on either side of the background.
    return std::max(horizontalMargin, std::min(maxLabelWidth, visible.width() - 4 * horizontalMargin));
}

QRectF frame(const QSizeF& background, const Platform::ScreenList& screens)
{
    const QRectF visible = visibleFrame(screens);
    return {visible.center().x() - background.width() / 2, visible.top() + aboveBottom, background.width(),
            background.height()};
}

}  // namespace NebrikShared::ScreenshotToastGeometry
