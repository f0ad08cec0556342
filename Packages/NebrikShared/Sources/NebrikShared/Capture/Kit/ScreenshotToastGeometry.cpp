#include "NebrikShared/Capture/Kit/ScreenshotToastGeometry.h"

namespace NebrikShared::ScreenshotToastGeometry {

QSizeF backgroundSize(const QSizeF& label)
{
    return {label.width() + 2 * horizontalMargin, label.height() + 2 * verticalMargin};
}

QRectF frame(const QSizeF& background, const Platform::ScreenList& screens)
{
    std::optional<Platform::ScreenInfo> screen = screens.screenContaining(screens.pointerLocation());
    if (!screen)
        screen = screens.mainScreen();
    const QRectF visible = screen ? screen->visibleFrame : QRectF();
    return {visible.center().x() - background.width() / 2, visible.top() + aboveBottom, background.width(),
            background.height()};
}

}  // namespace NebrikShared::ScreenshotToastGeometry
