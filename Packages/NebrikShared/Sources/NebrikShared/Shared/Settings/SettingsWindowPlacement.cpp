#include "NebrikShared/Shared/Settings/SettingsWindowPlacement.h"

#include "NebrikShared/Shared/System/BuildTarget.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace M = SettingsWindowMetrics;

QString SettingsWindowMetrics::autosaveName()
{
    return toRaw(BuildTarget::current().product) + QStringLiteral("SettingsWindow");
}

WindowFrameStore::Bounds SettingsWindowMetrics::savedFrameBounds()
{
    return {QSizeF(M::width, M::minHeight), M::maxSide, 1e6};
}

namespace SettingsWindowPlacement {

// y grows upwards: the title bar (top) lies above the frame's top edge, at
// larger y.
QRectF outerFrame(const QRectF& frame, const QMargins& decoration)
{
    return frame.adjusted(-decoration.left(), -decoration.bottom(), decoration.right(), decoration.top());
}

QRectF innerFrame(const QRectF& outer, const QMargins& decoration)
{
    return outer.adjusted(decoration.left(), decoration.bottom(), -decoration.right(), -decoration.top());
}

bool isOnSomeScreen(const QRectF& frame, const QList<Platform::ScreenInfo>& screens, const QMargins& decoration)
{
    const QRectF whole = outerFrame(frame, decoration);
    return std::any_of(screens.begin(), screens.end(), [&](const Platform::ScreenInfo& screen) {
        const QRectF overlap = whole.intersected(screen.visibleFrame);
        return overlap.width() >= M::visibleOverlap && overlap.height() >= M::visibleOverlap;
    });
}

QRectF fittedToScreen(const QRectF& frame, const Platform::ScreenInfo& screen, const QMargins& decoration)
{
    const QRectF area = screen.visibleFrame;
    const double roomX = area.width() - decoration.left() - decoration.right();
    const double roomY = area.height() - decoration.top() - decoration.bottom();
    const double width = std::max(std::min(frame.width(), roomX), M::width);
    const double height = std::max(std::min(frame.height(), roomY), M::minHeight);
    return QRectF(frame.topLeft(), QSizeF(width, height));
}

std::optional<QRectF> centred(const QRectF& frame, const std::optional<Platform::ScreenInfo>& screen,
                              const QList<Platform::ScreenInfo>& screens, const QMargins& decoration)
{
    const std::optional<Platform::ScreenInfo> target =
        screen ? screen : Platform::FixedScreenList(screens).mainScreen();
    if (!target)
        return std::nullopt;
    // A frame saved on a larger screen would put the header, the only place to
    // drag or close the window, beyond the work area.
    const QRectF fitted = outerFrame(fittedToScreen(frame, *target, decoration), decoration);
    const QPointF centre = target->visibleFrame.center();
    QRectF whole(QPointF(centre.x() - fitted.width() / 2, centre.y() - fitted.height() / 2), fitted.size());
    // On whole points: a window placed between two pixels grows by one.
    whole.moveTo(std::floor(whole.x()), std::floor(whole.y()));
    return innerFrame(whole, decoration);
}

QRectF reachable(const QRectF& frame, const QList<Platform::ScreenInfo>& screens, const QMargins& decoration)
{
    const QRectF whole = outerFrame(frame, decoration);
    // The strip at the top of the whole window: the title bar, or the
    // window's own header when the manager draws none.
    const double titleHeight = std::max(decoration.top(), 1);
    const QRectF title(whole.left(), whole.bottom() - titleHeight, whole.width(), titleHeight);
    const Platform::ScreenInfo* best = nullptr;
    double bestArea = 0;
    for (const Platform::ScreenInfo& screen : screens) {
        const QRectF area = screen.visibleFrame;
        if (title.left() < area.right() && title.right() > area.left() && title.top() >= area.top() &&
            title.bottom() <= area.bottom())
            return frame;
        const QRectF overlap = whole.intersected(area);
        if (overlap.width() * overlap.height() > bestArea) {
            bestArea = overlap.width() * overlap.height();
            best = &screen;
        }
    }
    if (!best || whole.bottom() <= best->visibleFrame.bottom())
        return frame;
    // y grows upwards: bottom() is the top edge.
    return frame.translated(0, best->visibleFrame.bottom() - whole.bottom());
}

QRectF initialFrame(const std::optional<QRectF>& saved, const std::optional<Platform::ScreenInfo>& screen,
                    const QList<Platform::ScreenInfo>& screens, const QMargins& decoration)
{
    if (saved && isOnSomeScreen(*saved, screens, decoration))
        return reachable(*saved, screens, decoration);
    const QRectF frame = saved.value_or(QRectF(0, 0, M::width, M::height));
    return centred(frame, screen, screens, decoration).value_or(frame);
}

}  // namespace SettingsWindowPlacement

}  // namespace NebrikShared
