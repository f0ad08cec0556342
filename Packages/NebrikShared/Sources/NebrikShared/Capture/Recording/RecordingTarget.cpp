#include "NebrikShared/Capture/Recording/RecordingTarget.h"

#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"

#include <cmath>

namespace NebrikShared {

namespace {

double maxY(const QRectF& r)
{
    return r.y() + r.height();
}
double maxX(const QRectF& r)
{
    return r.x() + r.width();
}

bool intersects(const QRectF& a, const QRectF& b)
{
    return a.x() < maxX(b) && b.x() < maxX(a) && a.y() < maxY(b) && b.y() < maxY(a) && a.width() > 0 &&
           a.height() > 0 && b.width() > 0 && b.height() > 0;
}

const RecordingScreen* screenFor(const QRectF& rect, const QList<RecordingScreen>& screens)
{
    const QPointF centre(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
    for (const RecordingScreen& screen : screens) {
        if (Platform::rectContains(screen.info.frame, centre))
            return &screen;
    }
    for (const RecordingScreen& screen : screens) {
        if (intersects(screen.info.frame, rect))
            return &screen;
    }
    return nullptr;
}

double scaleOf(const RecordingScreen& screen)
{
    return RecordingTarget::nativeScale(screen.mode, screen.info.backingScaleFactor);
}

// Whether a screen has room for a picture: with no active monitor the
// windowing system still reports a stand-in screen, of no size.
bool hasArea(const RecordingScreen& screen)
{
    const double scale = scaleOf(screen);
    const QRectF& frame = screen.info.frame;
    return frame.width() * scale >= 2 && frame.height() * scale >= 2 && std::isfinite(frame.width() * scale) &&
           std::isfinite(frame.height() * scale);
}

}  // namespace

QList<RecordingScreen> RecordingTarget::currentScreens(Platform::ScreenList& screens)
{
    QList<RecordingScreen> current;
    for (const Platform::ScreenInfo& info : screens.screens())
        current.append({info, uint32_t(displayIdForName(info.name)), std::nullopt});
    return current;
}

double RecordingTarget::nativeScale(const std::optional<DisplayMode>& mode, double fallback)
{
    if (!mode || !(mode->width >= 1))
        return fallback;
    const double scale = mode->pixelWidth / mode->width;
    return scale > 0 && std::isfinite(scale) ? scale : fallback;
}

std::optional<RecordingTarget> RecordingTarget::displayUnderCursor(const QList<RecordingScreen>& screens,
                                                                   const QPointF& pointer)
{
    const RecordingScreen* chosen = nullptr;
    for (const RecordingScreen& screen : screens) {
        if (hasArea(screen) && Platform::pointerInRect(pointer, screen.info.frame)) {
            chosen = &screen;
            break;
        }
    }
    for (const RecordingScreen& screen : screens) {
        if (!chosen && hasArea(screen))
            chosen = &screen;
    }
    if (!chosen || !chosen->displayID)
        return std::nullopt;
    return RecordingTarget{Display{*chosen->displayID, scaleOf(*chosen), std::nullopt, chosen->info.frame}};
}

std::optional<RecordingTarget> RecordingTarget::region(const QRectF& globalRect, const QList<RecordingScreen>& screens)
{
    const QRectF rect = RecordingGeometry::integral(globalRect);
    const RecordingScreen* screen = screenFor(rect, screens);
    if (!screen || !screen->displayID)
        return std::nullopt;
    return RecordingTarget{
        Display{*screen->displayID, scaleOf(*screen), RecordingGeometry::sourceRect(rect, screen->info.frame), rect}};
}

std::optional<RecordingTarget> RecordingTarget::window(uint32_t id, const QRectF& globalRect,
                                                       const QList<RecordingScreen>& screens)
{
    const QRectF rect = RecordingGeometry::integral(globalRect);
    const RecordingScreen* screen = screenFor(rect, screens);
    if (!screen || !screen->displayID)
        return std::nullopt;
    return RecordingTarget{Window{id, scaleOf(*screen), *screen->displayID,
                                  RecordingGeometry::sourceRect(rect, screen->info.frame), rect}};
}

RecordingTarget RecordingTarget::overridingScale(double scale) const
{
    RecordingTarget copy = *this;
    std::visit([scale](auto& target) { target.scale = scale; }, copy.value);
    return copy;
}

QRectF RecordingTarget::screenRect() const
{
    return std::visit([](const auto& target) { return target.screenRect; }, value);
}

std::optional<QRectF> RecordingTarget::sourceRect() const
{
    return std::visit([](const auto& target) -> std::optional<QRectF> { return target.sourceRect; }, value);
}

double RecordingTarget::scale() const
{
    return std::visit([](const auto& target) { return target.scale; }, value);
}

bool RecordingTarget::isMovableRegion() const
{
    const auto* display = std::get_if<Display>(&value);
    return display && display->sourceRect.has_value();
}

RecordingTarget RecordingTarget::repositioned(const QRectF& sourceRect, const QRectF& screenRect) const
{
    RecordingTarget copy = *this;
    std::visit(
        [&](auto& target) {
            target.sourceRect = sourceRect;
            target.screenRect = screenRect;
        },
        copy.value);
    return copy;
}

uint32_t RecordingTarget::displayID() const
{
    if (const auto* display = std::get_if<Display>(&value))
        return display->id;
    return std::get<Window>(value).displayID;
}

namespace RecordingGeometry {

int evenPixels(double points, double scale)
{
    const double product = std::round(points * scale);
    if (!std::isfinite(product) || product < 2)
        return 2;
    // Far beyond any screen: kept in range before the integer conversion.
    const auto pixels = static_cast<int>(std::min(product, double(1 << 24)));
    return pixels & ~1;
}

QRectF sourceRect(const QRectF& g, const QRectF& s)
{
    return QRectF(g.x() - s.x(), maxY(s) - maxY(g), g.width(), g.height());
}

QRectF movedRegion(const QRectF& r, const QSizeF& d, const QRectF& b)
{
    double x = std::round(r.x() + d.width());
    double y = std::round(r.y() + d.height());
    x = std::max(b.x(), std::min(maxX(b) - r.width(), x));
    y = std::max(b.y(), std::min(maxY(b) - r.height(), y));
    return QRectF(x, y, r.width(), r.height());
}

QRectF integral(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    const double x = std::floor(r.x());
    const double y = std::floor(r.y());
    return QRectF(x, y, std::ceil(maxX(r)) - x, std::ceil(maxY(r)) - y);
}

}  // namespace RecordingGeometry

}  // namespace NebrikShared
