#include "NebrikShared/Capture/Annotation/UI/AnnotationEditorView.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/NebrikLog.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace NebrikShared {

AnnotationEditorView::AnnotationEditorView(AnnotationEditorController& controller, AnnotationToolbar::Services services,
                                           Platform::Pasteboard& pasteboard, QWidget* parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_canvasEditor(std::make_unique<AnnotationEditorCanvasAdapter>(controller))
{
    setMinimumSize(640, 460);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_toolbar = new AnnotationToolbar(controller, services, this);
    m_toolbar->onFinish = [this](AnnotationAction action) { finish(action); };
    m_toolbar->onCancel = [this] { cancel(); };
    stack->addWidget(m_toolbar, 0, Qt::AlignHCenter);

    m_failure = new QLabel(L(QStringLiteral("annotation.renderFailed")), this);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("color: #ff3b30; padding: 4px;"));
    m_failure->hide();
    stack->addWidget(m_failure);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);

    m_canvas = new AnnotationCanvasView(*m_canvasEditor, services.scheduler, {.pasteboard = &pasteboard}, this);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    m_canvas->setMinimumSize(480, 360);
    stack->addWidget(m_canvas, 1);
    // The canvas follows the editor: it redraws after each change while it exists.
    QPointer<AnnotationCanvasView> canvas = m_canvas;
    m_canvasEditor->onChange = [canvas] {
        if (canvas)
            canvas->controllerDidChange();
    };
    connect(&controller, &AnnotationEditorController::changed, m_canvas, [canvas] {
        if (canvas)
            canvas->update();
    });
    flatten = [this]() -> std::optional<QByteArray> {
        return m_controller ? m_controller->flattenPNG() : std::nullopt;
    };
    m_canvas->setFocus();
}

AnnotationEditorView::~AnnotationEditorView()
{
    // The canvas goes before the adapter it draws through.
    delete m_canvas;
    m_canvas = nullptr;
}

bool AnnotationEditorView::showsRenderFailure() const
{
    return !m_failure->isHidden();
}

void AnnotationEditorView::finish(AnnotationAction action)
{
    const std::optional<QByteArray> png = flatten ? flatten() : std::nullopt;
    if (!png || png->isEmpty()) {
        // The person chose an action: keep the window and the work, and say so.
        NebrikLog::untagged(QStringLiteral("annotation: the picture could not be made for ") +
                            QString(Platform::toRaw(action)));
        m_failure->show();
        return;
    }
    m_failure->hide();
    if (onResult)
        onResult(AnnotationFinished{*png, action});
}

void AnnotationEditorView::cancel()
{
    if (onResult)
        onResult(AnnotationCancelled{});
}

void AnnotationEditorView::keyPressEvent(QKeyEvent* event)
{
    // Reached only with keys the canvas and its in-place field left unused.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods == Qt::NoModifier || mods == Qt::KeypadModifier)) {
        finish(AnnotationAction::copy);
        return;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_S) {
        finish(AnnotationAction::save);
        return;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_P && m_toolbar->actionButton(AnnotationAction::pin)) {
        finish(AnnotationAction::pin);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace NebrikShared
