#pragma once
// The whole editor in one widget: the toolbar on top (with the pin action), a
// divider, and the canvas below, both over one editor controller. It turns the
// toolbar's finish into a flattened PNG with the chosen action and its cancel
// into a cancellation, handed once to `onResult`.
//
// A finish whose document cannot be flattened is not handed on: the work stays,
// the view says the picture could not be made, and the person tries again or
// cancels. The view is at least 640 × 460 points, the canvas 480 × 360.
//
// Keys: Return copies, Ctrl+S saves and Ctrl+P pins (only with the pin button)
// when the canvas and its in-place field leave them unused; the toolbar binds
// none, and nothing here is an application-wide shortcut. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class AnnotationEditorCanvasAdapter;
class AnnotationCanvasView;
class AnnotationEditorController;

class AnnotationEditorView final : public QWidget {
    Q_OBJECT
public:
    // The canvas copies to and pastes from `pasteboard`. Both must outlive the view.
    AnnotationEditorView(AnnotationEditorController& controller, AnnotationToolbar::Services services,
                         Platform::Pasteboard& pasteboard, QWidget* parent = nullptr);
    ~AnnotationEditorView() override;

    std::function<void(const AnnotationResult&)> onResult;

    AnnotationToolbar* toolbar() const { return m_toolbar; }
    AnnotationCanvasView* canvas() const { return m_canvas; }
    // The notice shown after a finish that could not make the picture.
    bool showsRenderFailure() const;

    // The toolbar's finish: flatten, then hand on (or keep the work and say so).
    void finish(AnnotationAction action);
    void cancel();
    // Replaces how the document is flattened (tests make it fail).
    std::function<std::optional<QByteArray>()> flatten;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<AnnotationEditorController> m_controller;
    // The controller as the canvas sees it.
    std::unique_ptr<AnnotationEditorCanvasAdapter> m_canvasEditor;
    AnnotationToolbar* m_toolbar = nullptr;
    AnnotationCanvasView* m_canvas = nullptr;
    QLabel* m_failure = nullptr;
};

}  // namespace NebrikShared
