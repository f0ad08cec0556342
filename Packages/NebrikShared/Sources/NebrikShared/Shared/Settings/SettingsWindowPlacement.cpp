#include "NebrikShared/Shared/Settings/SettingsWindowPlacement.h"

#include "NebrikShared/Shared/System/BuildTarget.h"

#include <algorithm>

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

bool isOnSomeScreen(const QRectF& frame, const QList<Platform::ScreenInfo>& screens)
{
    return std::any_of(screens.begin(), screens.end(), [&](const Platform::ScreenInfo& screen) {
        const QRectF overlap = frame.intersected(screen.visibleFrame);
        return overlap.width() >= M::visibleOverlap && overlap.height() >= M::visibleOverlap;
    });
}

QRectF fittedToScreen(const QRectF& frame, const Platform::ScreenInfo& screen)
{
    const QRectF area = screen.visibleFrame;
    const double width = std::max(std::min(frame.width(), area.width()), M::width);
    const double height = std::max(std::min(frame.height(), area.height()), M::minHeight);
    return QRectF(frame.topLeft(), QSizeF(width, height));
}

std::optional<QRectF> centred(const QRectF& frame, const std::optional<Platform::ScreenInfo>& screen,
                              const QList<Platform::ScreenInfo>& screens)
{
    const std::optional<Platform::ScreenInfo> target =
        screen ? screen : Platform::FixedScreenList(screens).mainScreen();
    if (!target)
        return std::nullopt;
    // A frame saved on a larger screen would put the header, the only place to
    // drag or close the window, beyond the work area.
    const QRectF fitted = fittedToScreen(frame, *target);
    const QPointF centre = target->visibleFrame.center();
    return QRectF(QPointF(centre.x() - fitted.width() / 2, centre.y() - fitted.height() / 2), fitted.size());
}

QRectF initialFrame(const std::optional<QRectF>& saved, const std::optional<Platform::ScreenInfo>& screen,
                    const QList<Platform::ScreenInfo>& screens)
{
    if (saved && isOnSomeScreen(*saved, screens))
        return *saved;
    const QRectF frame = saved.value_or(QRectF(0, 0, M::width, M::height));
    return centred(frame, screen, screens).value_or(frame);
}

}  // namespace SettingsWindowPlacement

}  // namespace NebrikShared
