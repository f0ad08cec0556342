#pragma once
// The screens as the model sees them: frames in global points with the origin at
// the bottom left of the primary screen and y growing upwards, each with its
// visible frame (the work area that panels and docks leave free) and its backing
// scale (device pixels per point), and the pointer's location in the same space.
//
// Behind an interface so that placement logic is tested against any screen
// layout without a display. Main thread only.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

class QWindow;

namespace Platform {

struct ScreenInfo {
    QString name;
    QRectF frame;
    QRectF visibleFrame;
    double backingScaleFactor = 1.0;
    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

// Whether a point lies in a rectangle the way a y-up desktop tests the pointer:
// the left and top edges belong to it, the right and bottom ones do not.
bool pointerInRect(const QPointF& point, const QRectF& rect);
// Whether a rectangle (y up) contains a point: its left and bottom edges belong
// to it, its right and top ones do not, so that screens side by side or stacked
// share no point.
bool rectContains(const QRectF& rect, const QPointF& point);

class ScreenList {
public:
    virtual ~ScreenList() = default;
    // Every screen, the primary first; empty when there is none.
    virtual QList<ScreenInfo> screens() const = 0;
    // The screen a window is on, as an index into screens().
    virtual std::optional<int> screenIndexOf(const QWindow* window) const = 0;
    virtual QPointF pointerLocation() const = 0;

    // The primary screen (the first), if any.
    std::optional<ScreenInfo> mainScreen() const;
    // The first screen whose frame holds the point (pointerInRect).
    std::optional<ScreenInfo> screenContaining(const QPointF& point) const;

    // The application's screens and pointer.
    static ScreenList& system();
};

// A fixed layout for tests: the screens as given and a pointer that stays where
// it is put. Windows are on no screen unless assigned one.
class FixedScreenList final : public ScreenList {
public:
    explicit FixedScreenList(QList<ScreenInfo> screens = {}, QPointF pointer = {})
        : m_screens(std::move(screens)), m_pointer(pointer)
    {}
    QList<ScreenInfo> screens() const override { return m_screens; }
    std::optional<int> screenIndexOf(const QWindow* window) const override;
    QPointF pointerLocation() const override { return m_pointer; }

    void setScreens(QList<ScreenInfo> screens) { m_screens = std::move(screens); }
    void setPointer(QPointF pointer) { m_pointer = pointer; }
    void assign(const QWindow* window, int screenIndex) { m_assigned = {window, screenIndex}; }

private:
    QList<ScreenInfo> m_screens;
    QPointF m_pointer;
    std::pair<const QWindow*, int> m_assigned{nullptr, -1};
};

}  // namespace Platform
