#pragma once
// The toolbar's second row in recognition mode: the recognition's status and
// a button that copies all recognised text. The copy runs the recognition's
// copyAllText (nothing without one); the button shows a green
// check for 2 s after a copy that wrote something. Follows the controller's
// recognition state in place. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationCopiedFeedback.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class AnnotationEditorController;
class AnnotationTooltip;
class BarButton;

class AnnotationRecognitionRow final : public QWidget {
    Q_OBJECT
public:
    AnnotationRecognitionRow(AnnotationEditorController& controller, AnnotationTooltip& tooltip,
                             Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~AnnotationRecognitionRow() override;

    QLabel* statusLabel() const { return m_status; }
    BarButton* copyAllButton() const { return m_copyAll; }
    bool showsCopiedFeedback() const { return m_feedback.isShown(); }

private:
    void refresh();

    QPointer<AnnotationEditorController> m_controller;
    QLabel* m_status = nullptr;
    BarButton* m_copyAll = nullptr;
    AnnotationCopiedFeedback m_feedback;
};

}  // namespace NebrikShared
