#include "Platform/Geometry/ScreenList.h"

#include "Platform/Geometry/ScreenGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace Platform {

namespace {

class SystemScreenList final : public ScreenList {
public:
    QList<ScreenInfo> screens() const override
    {
        QList<ScreenInfo> result;
        const QRectF primary = ScreenGeometry::primaryScreenGeometry();
        for (const QScreen* screen : ordered()) {
            result.append({screen->name(), ScreenGeometry::fromQt(QRectF(screen->geometry()), primary),
                           ScreenGeometry::fromQt(QRectF(screen->availableGeometry()), primary),
                           screen->devicePixelRatio()});
        }
        return result;
    }

    std::optional<int> screenIndexOf(const QWindow* window) const override
    {
        if (!window || !window->screen())
            return std::nullopt;
        const int index = int(ordered().indexOf(window->screen()));
        return index < 0 ? std::nullopt : std::optional<int>(index);
    }

    QPointF pointerLocation() const override { return ScreenGeometry::fromQt(QPointF(QCursor::pos())); }

private:
    static QList<QScreen*> ordered()
    {
        QList<QScreen*> screens = QGuiApplication::screens();
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            screens.removeAll(primary);
            screens.prepend(primary);
        }
        return screens;
    }
};

}  // namespace

bool pointerInRect(const QPointF& point, const QRectF& rect)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() > rect.top() && point.y() <= rect.bottom();
}

bool rectContains(const QRectF& rect, const QPointF& point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

std::optional<ScreenInfo> ScreenList::mainScreen() const
{
    const QList<ScreenInfo> all = screens();
    return all.isEmpty() ? std::nullopt : std::optional<ScreenInfo>(all.first());
}

std::optional<ScreenInfo> ScreenList::screenContaining(const QPointF& point) const
{
    for (const ScreenInfo& screen : screens())
        if (pointerInRect(point, screen.frame))
            return screen;
    return std::nullopt;
}

ScreenList& ScreenList::system()
{
    static SystemScreenList list;
    return list;
}

std::optional<int> FixedScreenList::screenIndexOf(const QWindow* window) const
{
    if (window && window == m_assigned.first && m_assigned.second >= 0 && m_assigned.second < m_screens.size())
        return m_assigned.second;
    return std::nullopt;
}

}  // namespace Platform
