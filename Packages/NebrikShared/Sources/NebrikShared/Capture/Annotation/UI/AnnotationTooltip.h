#pragma once
// The one tooltip bubble of the floating toolbars: a short white text on a dark
// rounded bubble in a passive overlay window of its own (override-redirect,
// click-through, never focused, above everything), placed by
// AnnotationTooltipGeometry next to a control or above the pointer. At most one
// bubble shows: each `show` replaces the previous one, `cancel` hides it.
// Callers decide when to show and hide; the bubble shows at once.
//
// The composition root makes one for the process and hands it to every
// toolbar. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationTooltipGeometry.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <optional>

class QWidget;

namespace Platform {
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AnnotationTooltipBubble;

class AnnotationTooltip final {
public:
    using Placement = AnnotationTooltipGeometry::Placement;

    // The bubble's window joins `stack`.
    AnnotationTooltip(Platform::ScreenList& screens, Platform::WindowStack& stack);
    ~AnnotationTooltip();
    AnnotationTooltip(const AnnotationTooltip&) = delete;
    AnnotationTooltip& operator=(const AnnotationTooltip&) = delete;

    // `anchor` is the control's rectangle in global points, y up; without one
    // the bubble goes above the pointer.
    void show(const QString& text, const std::optional<QRectF>& anchor, Placement placement);
    void cancel();

    bool isShown() const;
    QString text() const;
    // The bubble's frame in global points, y up (empty when hidden).
    QRectF frame() const;
    // The bubble's window, once one was shown; for tests.
    QWidget* window() const;

private:
    Platform::ScreenList& m_screens;
    Platform::WindowStack& m_stack;
    QPointer<AnnotationTooltipBubble> m_bubble;
    QRectF m_frame;
};

}  // namespace NebrikShared
