#pragma once
// The drawing toolbar of a recording: the six recording tools, the colours,
// undo and the backdrop switch in a small floating window named "drawing
// toolbar" next to the control bar. It takes the pointer but never the focus,
// and is not part of the recorded picture. The bar keeps no state: it shows
// the shared toolbar model and reports clicks through its actions. A double
// click on the eraser clears the drawing. Rectangles in global points, y up.
// Main thread only.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <map>

namespace Platform {
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AnnotationTooltip;
class BarButton;
class RecordingToolbarSwatch;

class RecordingAnnotationToolbar final {
public:
    struct Actions {
        std::function<void(LiveAnnotationTool)> selectTool;
        std::function<void(const NebrikAnnotation::RGBAColor&)> selectColor;
        std::function<void()> undo;
        std::function<void()> clear;
        std::function<void()> cycleBackdrop;
    };

    // The bar's window joins `stack`.
    RecordingAnnotationToolbar(AnnotationTooltip& tooltip, Platform::ScreenList& screens, Platform::WindowStack& stack);
    ~RecordingAnnotationToolbar();
    RecordingAnnotationToolbar(const RecordingAnnotationToolbar&) = delete;
    RecordingAnnotationToolbar& operator=(const RecordingAnnotationToolbar&) = delete;

    // Builds the bar over the model, places it next to `near` and shows it;
    // once, on a toolbar that has none yet.
    void show(LiveAnnotationToolbarModel& model, const QRectF& near, Actions actions);
    // Each does nothing without a bar.
    void close();
    void setVisible(bool visible);
    void reposition(const QRectF& near);

    // The bar's window while it exists; for tests and for the harness.
    QWidget* panel() const { return m_panel; }

private:
    AnnotationTooltip& m_tooltip;
    Platform::ScreenList& m_screens;
    Platform::WindowStack& m_stack;
    QPointer<QWidget> m_panel;
};

}  // namespace NebrikShared
