#pragma once
// The floating presentation toolbar: a rounded panel (translucent with a
// compositor, cut to its shape without one) holding a grip and the bar. It
// takes the pointer but never the focus. The grip drags it over the allowed
// screens; near an edge it turns into a column (left, right) or stays a row
// (top, bottom), and released there it docks to that edge, animated; released
// elsewhere it floats, kept 12 points inside the screen's visible frame. The
// owner is told the dock, or the floating origin, and a secondary click
// anywhere on the bar with its screen point.
//
// Geometry is in global points, y up (PresentationLayout). A screen is told
// apart by its display number. Main thread only; every operation does nothing
// once closed.
#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "NebrikShared/Presentation/PresentationToolbarPorts.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace Platform {
class ScreenList;
class UserDefaults;
class WindowStack;
struct ScreenInfo;
}  // namespace Platform

namespace NebrikShared {

class AnnotationTooltip;
class PresentationToolbarBar;
class PresentationToolbarModel;

// The drag handle: dots, the open hand; a drag reports each movement (dx, dy)
// with y up, and its end.
class PresentationToolbarGrip final : public QWidget {
public:
    explicit PresentationToolbarGrip(QWidget* parent);
    std::function<void(QSizeF delta)> onDrag;
    std::function<void()> onDragEnded;
    void setVertical(bool vertical);
    bool isVertical() const { return m_vertical; }
    // The dots' squares (each 2.5 points), in the grip's coordinates, y down.
    QList<QRectF> dots() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_vertical = false;
    std::optional<QPointF> m_last;
};

class PresentationToolbar final : public QObject {
public:
    // The display number of a screen (its name's, as recordings number them).
    using DisplayID = std::function<uint32_t(const Platform::ScreenInfo&)>;

    // The bar's window joins `stack`.
    PresentationToolbar(Platform::ScreenList& screens, Platform::UserDefaults& defaults, AnnotationTooltip& tooltip,
                        Platform::WindowStack& stack, DisplayID displayID);
    ~PresentationToolbar() override;

    std::function<void(QPointF origin)> onMoved;
    std::function<void(std::optional<PresentationToolbarDocking>)> onDockChanged;
    // The screens the bar may be dragged over; unset: all.
    std::function<QList<Platform::ScreenInfo>()> allowedScreens;
    std::function<void(QPointF point)> onRightClick;

    // Builds and shows the bar on the screen, docked or floating (at the
    // stored relative origin, else centred 12 points below the top).
    void show(PresentationToolbarModel& model, PresentationToolbarPorts actions, const Platform::ScreenInfo& screen,
              std::optional<PresentationToolbarDocking> dock);
    void close();
    std::optional<Platform::ScreenInfo> hostScreen() const;
    void move(const Platform::ScreenInfo& screen);
    void resetPosition();

    QWidget* panel() const { return m_panel.data(); }
    PresentationToolbarGrip* grip() const;
    PresentationToolbarBar* bar() const;
    std::optional<PresentationToolbarDock> dock() const { return m_dock; }
    double dockAlong() const { return m_dockAlong; }
    QSizeF barSize() const { return m_barSize; }
    // The panel's frame, y up, in points; where it is heading while a dock animates.
    QRectF frame() const;
    bool isDragging() const { return m_isDragging; }

    // The grip's drag, as the grip reports it; public for tests that drive the
    // drag without a pointer.
    void dragged(QSizeF delta);
    void dragEnded();

private:
    QList<Platform::ScreenInfo> screensAllowed() const;
    std::optional<Platform::ScreenInfo> dockScreen() const;
    void dockTo(PresentationToolbarDock edge, double along, const Platform::ScreenInfo& screen);
    void undock();
    void applyOrientation(bool vertical);
    QRectF dockedFrame(const std::optional<Platform::ScreenInfo>& screen) const;
    void setFrame(const QRectF& frame, bool animated);

    Platform::ScreenList& m_screens;
    Platform::UserDefaults& m_defaults;
    AnnotationTooltip& m_tooltip;
    Platform::WindowStack& m_stack;
    DisplayID m_displayID;
    QPointer<QWidget> m_panel;
    QPointer<PresentationToolbarGrip> m_grip;
    QPointer<PresentationToolbarBar> m_bar;
    QPointer<PresentationToolbarModel> m_model;
    QVariantAnimation* m_animation = nullptr;
    QRectF m_target;
    std::optional<PresentationToolbarDock> m_dock;
    double m_dockAlong = 0.5;
    std::optional<uint32_t> m_dockScreenID;
    bool m_isDragging = false;
    std::optional<QPointF> m_dragStartPointer;
    double m_horizontalWidth = 0;
    QSizeF m_barSize;
};

}  // namespace NebrikShared
