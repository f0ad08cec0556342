// The overlay's hint panel: what the session shows now, read from the handler
// and from the parts of the session that own the inline stage and element
// picking, and the key that switches the hints off for good.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPresenter.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/ScreenshotHintPanelView.h"
#include "Platform/Input/CommandKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace NebrikShared {

namespace {

// The overlay that last took the keyboard; only it hints while selecting.
QPointer<RegionOverlayWindow>& keyHolder()
{
    static QPointer<RegionOverlayWindow> holder;
    return holder;
}

}  // namespace

void RegionOverlayWindow::makeHints()
{
    ScreenshotHintPresenter::Hooks hooks;
    hooks.inputs = [this] { return hintInputs(); };
    hooks.bounds = [this] { return QSizeF(QWidget::size()); };
    hooks.makeSurface = [this] {
        return std::make_unique<ScreenshotHintPanelView>(this, [this] { return double(height()); });
    };
    hooks.post = [this](std::function<void()> run) { QTimer::singleShot(0, this, std::move(run)); };
    m_hints = std::make_unique<ScreenshotHintPresenter>(std::move(hooks));
    // Overlays may be kept until the program's static objects go, after the
    // application object: the panel and its fades go while the event loop is still there.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_hints.reset(); });
}

void RegionOverlayWindow::watchStageForHints()
{
    if (m_stage)
        connect(&m_stage->editor(), &AnnotationEditorController::changed, this, [this] { scheduleHintRefresh(); });
    scheduleHintRefresh();
}

void RegionOverlayWindow::scheduleHintRefresh()
{
    if (m_hints)
        m_hints->scheduleRefresh();
}

void RegionOverlayWindow::noteKeyForHints()
{
    QPointer<RegionOverlayWindow> previous = keyHolder();
    keyHolder() = this;
    if (previous && previous != this)
        previous->scheduleHintRefresh();
    scheduleHintRefresh();
}

ScreenshotHintPlacement::Inputs RegionOverlayWindow::hintInputs() const
{
    ScreenshotHintPlacement::Inputs in;
    // Between sessions (no handler) there is nothing to hint at.
    if (!m_handler || !m_active || !isVisible()) {
        in.isKey = false;
        return in;
    }
    in.hiddenByPreference = m_services.preferences && m_services.preferences->hintsHidden();
    in.phase = m_handler->phase();
    in.mode = m_handler->mode();
    in.isKey = isKey() && keyHolder() == this;
    in.elementModeActive = m_elements && m_elements->isActive();
    in.liveSelection = m_handler->liveSelection();
    in.keyboardCandidate = m_handler->keyboardCandidate();
    in.pendingCaptureRect = m_handler->pendingCaptureRect();
    in.pendingRegion = m_handler->pendingRegion();
    in.committedSelection = m_handler->committedSelection();
    // The inline stage's editor, bar and composition, while there is a stage.
    if (m_stage) {
        in.editor = ScreenshotHintPlacement::editorOf(m_stage->editor());
        in.toolbar = m_stage->barFrame();
    }
    in.hasRemovableWindows = m_completion && m_completion->composition().hasRemovableWindows();
    in.loupePoint = m_handler->loupePoint();
    return in;
}

void RegionOverlayWindow::toggleHints()
{
    if (m_services.preferences)
        m_services.preferences->toggleHintsHidden();
    scheduleHintRefresh();
}

}  // namespace NebrikShared
