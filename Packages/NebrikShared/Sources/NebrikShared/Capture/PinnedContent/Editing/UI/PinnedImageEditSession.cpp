#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageEditSession.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationColorPanel.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationRecognitionRow.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTranslateRow.h"
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageEditRecognition.h"
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageEditingKeys.h"
#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageCropOverlayWindow.h"
#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageEditToolbarWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/NebrikLog.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Enum/RawEnum.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/X11/X11Compositor.h"

#include <QEvent>

namespace NebrikShared {

PinnedImageEditSession::PinnedImageEditSession(PinnedImagePanel& panel, const QImage& base, bool showsPinAction,
                                               Services services, Callbacks callbacks)
    : m_panel(&panel)
    , m_services(services)
    , m_callbacks(std::move(callbacks))
    , m_tooltip(std::make_unique<AnnotationTooltip>(services.screens, panel.windowStack()))
    , m_colorPanel(std::make_unique<AnnotationColorPanel>())
{
    NebrikAnnotation::AnnotationDocument document;
    document.base = base;
    document.scale = 1;
    document.cropRect = QRectF(0, 0, base.width(), base.height());
    // Style changes made while editing are remembered for the next edit.
    AnnotationEditorOptions editorOptions;
    // Cropping happens on the crop frame only.
    editorOptions.allowsCropTool = false;
    // The translate button shows; the editor's translation capability says
    // whether it can start and why not.
    editorOptions.supportsTranslation = true;
    // The toolbar offers the recognition mode only where pictures can be read.
    editorOptions.supportsOCR = PinnedImageEditRecognition::isSupported(services.analyzer);
    m_editor = new AnnotationEditorController(std::move(document), std::move(editorOptions), services.defaults,
                                              services.scheduler, services.pixelBuffers, nullptr, this);
    if (services.translation && services.translation->services)
        m_editor->setTranslationServices(services.translation->services());
    m_adapter = std::make_unique<AnnotationEditorCanvasAdapter>(*m_editor);

    auto* canvas =
        new AnnotationCanvasView(*m_adapter, services.scheduler, {.pasteboard = &services.pasteboard}, nullptr);
    canvas->setObjectName(QStringLiteral("stickerEditCanvas"));
    canvas->setCropRegionMode(true);
    m_canvas = canvas;
    const QPointer<AnnotationCanvasView> weakCanvas = canvas;
    m_adapter->onChange = [weakCanvas] {
        if (weakCanvas)
            weakCanvas->controllerDidChange();
    };
    connect(m_editor, &AnnotationEditorController::changed, canvas, [weakCanvas] {
        if (weakCanvas)
            weakCanvas->update();
    });
    flatten = [this] { return flattenedPNG(); };
    panel.setContentView(canvas);
    canvas->setFocus();

    setUpRecognition();

    const bool composited = Platform::X11Compositor::isRunning();
    AnnotationToolbar::Services toolbarServices{*m_tooltip, *m_colorPanel, nullptr, services.scheduler,
                                                services.screens};
    AnnotationToolbar::Options options;
    options.showsPinAction = showsPinAction;
    auto* toolbar = new AnnotationToolbar(*m_editor, toolbarServices, options);
    toolbar->onFinish = [this](AnnotationAction action) { finish(action); };
    toolbar->onCancel = [this] { cancel(); };
    connectRecognition(*toolbar);
    toolbar->makeTranslateRow = [this, speaker = services.translation ? services.translation->speaker
                                                                      : nullptr](QWidget* parent) -> QWidget* {
        return new AnnotationTranslateRow(*m_editor, {*m_tooltip, m_services.screens, m_services.scheduler, speaker},
                                          parent);
    };
    m_toolbar = std::make_unique<PinnedImageEditToolbarWindow>(*m_editor, toolbar, services.scheduler, services.screens,
                                                               panel.windowStack(), !composited);
    m_toolbar->showBy(&panel, Platform::ScreenGeometry::fromQt(QRectF(panel.geometry())));

    m_cropOverlay = std::make_unique<PinnedImageCropOverlayWindow>(composited, panel.windowStack());
    m_cropOverlay->onCropRectChanged = [weakCanvas](const QRectF& rect) {
        if (weakCanvas && weakCanvas->isCropRegionMode())
            weakCanvas->setCropRect(rect);
    };
    m_cropOverlay->onCornerRadiusChanged = [this](double radius) { m_cornerRadius = radius; };
    m_cropOverlay->showOver(&panel);
    updateCropOverlay();
    // The canvas lays its picture out once it has its size.
    const QPointer<PinnedImageEditSession> self(this);
    services.scheduler.after(0, [self] {
        if (self)
            self->updateCropOverlay();
    });
}

PinnedImageEditSession::~PinnedImageEditSession()
{
    hideWindows();
    // Its overlay lives on the canvas.
    m_recognition.reset();
    // The canvas draws through the adapter: it goes first.
    delete m_canvas.data();
}

void PinnedImageEditSession::hideWindows()
{
    if (m_recognition)
        m_recognition->end();
    if (m_toolbar)
        m_toolbar->hideWindow();
    if (m_cropOverlay)
        m_cropOverlay->hideWindow();
}

void PinnedImageEditSession::setUpRecognition()
{
    PinnedImageEditRecognition::OverlayHost host;
    host.show = [this]() -> LiveTextOverlay* {
        if (!m_canvas)
            return nullptr;
        auto* view = new LiveTextOverlayView(m_canvas, &m_services.pasteboard);
        // Keys stay with the canvas: E leaves the mode, Ctrl+C copies the selection.
        view->setFocusPolicy(Qt::NoFocus);
        m_liveTextView = view;
        m_canvas->installEventFilter(this);
        syncLiveTextArea();
        view->show();
        m_canvas->setFocus();
        return view->overlay();
    };
    host.remove = [this] {
        delete m_liveTextView.data();
        if (m_canvas) {
            m_canvas->removeEventFilter(this);
            m_canvas->setFocus();
        }
    };
    m_recognition = std::make_unique<PinnedImageEditRecognition>(
        *m_editor,
        PinnedImageEditRecognition::Services{m_services.scheduler, m_services.pasteboard, m_services.analyzer, {}},
        std::move(host));
}

void PinnedImageEditSession::connectRecognition(AnnotationToolbar& toolbar)
{
    const QPointer<PinnedImageEditSession> self(this);
    toolbar.onToggleRecognition = [self] {
        if (self && self->m_adapter)
            self->m_adapter->toggleOCRMode();
    };
    toolbar.makeRecognitionRow = [self](QWidget* parent) -> QWidget* {
        if (!self)
            return nullptr;
        return new AnnotationRecognitionRow(*self->m_editor, *self->m_tooltip, self->m_services.scheduler, parent);
    };
}

void PinnedImageEditSession::syncLiveTextArea()
{
    if (!m_liveTextView || !m_canvas)
        return;
    const QRectF area = m_canvas->logic().mapping().contentRect();
    if (area != m_liveTextView->imageArea())
        m_liveTextView->setImageArea(area);
}

bool PinnedImageEditSession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvas.data() && (event->type() == QEvent::Resize || event->type() == QEvent::Paint))
        syncLiveTextArea();
    return QObject::eventFilter(watched, event);
}

AnnotationCanvasView* PinnedImageEditSession::canvas() const
{
    return m_canvas.data();
}

QWidget* PinnedImageEditSession::toolbarWindow() const
{
    return m_toolbar.get();
}

QWidget* PinnedImageEditSession::cropOverlayWindow() const
{
    return m_cropOverlay.get();
}

void PinnedImageEditSession::updateCropOverlay()
{
    if (!m_canvas || !m_cropOverlay || !m_canvas->isCropRegionMode())
        return;
    if (const auto geometry = m_canvas->cropChromeGeometry())
        m_cropOverlay->update(geometry->imageRect, geometry->cropRect);
}

void PinnedImageEditSession::followSticker()
{
    if (!m_panel)
        return;
    if (m_cropOverlay)
        m_cropOverlay->reposition(m_panel);
    if (m_toolbar)
        m_toolbar->reflow(Platform::ScreenGeometry::fromQt(QRectF(m_panel->geometry())));
    updateCropOverlay();
}

bool PinnedImageEditSession::handleKey(const PinnedStickerKeyPress& press)
{
    PinnedImageEditingKeys::EditorState state;
    state.fieldOpen = (m_canvas && m_canvas->isEditingText()) || m_editor->inlineEdits().isEditingText();
    state.hasSelection = m_editor->selection().primary().has_value() || !m_editor->selection().coSelected().isEmpty();
    switch (PinnedImageEditingKeys::route(press.key, press.modifiers, state)) {
    case PinnedImageEditingKeys::Action::passOn: return false;
    case PinnedImageEditingKeys::Action::finishCopy: finish(AnnotationAction::copy); return true;
    case PinnedImageEditingKeys::Action::finishSave: finish(AnnotationAction::save); return true;
    case PinnedImageEditingKeys::Action::finishPin: finish(AnnotationAction::pin); return true;
    case PinnedImageEditingKeys::Action::cancel: cancel(); return true;
    }
    return false;
}

std::optional<QByteArray> PinnedImageEditSession::flattenedPNG() const
{
    if (m_cornerRadius > 0.5 && m_canvas) {
        if (const auto image = m_editor->flattenImage()) {
            const double scale = m_canvas->logic().mapping().imageScale();
            return NebrikAnnotation::AnnotationRenderer::roundedPNG(*image, m_cornerRadius / (scale > 0 ? scale : 1),
                                                                    m_services.pixelBuffers);
        }
    }
    return m_editor->flattenPNG();
}

void PinnedImageEditSession::finish(AnnotationAction action)
{
    // An open field ends and keeps its text before the picture is made.
    if (m_canvas)
        m_canvas->setFocus();
    const std::optional<QByteArray> png = flatten ? flatten() : std::nullopt;
    if (!png || png->isEmpty()) {
        // Keep the editor and the work; the person retries or cancels.
        NebrikLog::untagged(QStringLiteral("sticker edit: the picture could not be made for ") +
                            QString(Platform::toRaw(action)));
        m_failed = true;
        if (m_toolbar)
            m_toolbar->setNotice(L(QStringLiteral("annotation.renderFailed")));
        return;
    }
    m_failed = false;
    if (m_toolbar)
        m_toolbar->setNotice({});
    // The owner may refuse a picture it cannot show: the editor stays then.
    // On success the owner ends the session: nothing here is touched after.
    const auto onFinished = m_callbacks.onFinished;
    if (onFinished && !onFinished(*png, action)) {
        m_failed = true;
        if (m_toolbar)
            m_toolbar->setNotice(L(QStringLiteral("annotation.renderFailed")));
    }
}

void PinnedImageEditSession::cancel()
{
    const auto onCancelled = m_callbacks.onCancelled;
    if (onCancelled)
        onCancelled();
}

}  // namespace NebrikShared
