#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationColorPanel.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationRecognitionRow.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTranslateRow.h"
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageEditRecognition.h"
#include "NebrikShared/Capture/PinnedContent/Editing/ScreenshotTextRecognition.h"
#include "NebrikShared/Capture/Screenshot/RegionBadgeLayout.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionFloatingBar.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionQRBadge.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionSizeBadge.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace NebrikShared {

namespace Placement = RegionToolbarPlacement;

namespace {

std::function<void(RegionInlineStage&)>& openedObserver()
{
    static std::function<void(RegionInlineStage&)> observer;
    return observer;
}

}  // namespace

void RegionInlineStage::setOpenedObserver(std::function<void(RegionInlineStage&)> observer)
{
    openedObserver() = std::move(observer);
}

QSizeF RegionInlineStage::elementOffsetPixels(const QRectF& from, const QRectF& to, double s, double H)
{
    // The integral pixel rectangles' top-left corners, as in the frozen picture.
    const auto topLeft = [s, H](const QRectF& r) {
        return QPointF(std::floor(r.left() * s), std::floor((H - r.bottom()) * s));
    };
    const QPointF a = topLeft(from), b = topLeft(to);
    return QSizeF(a.x() - b.x(), a.y() - b.y());
}

RegionInlineStage::RegionInlineStage(QWidget& overlay, QSizeF bounds, double scale, const QRectF& region,
                                     const QImage& image, Platform::Scheduler& scheduler, Platform::WindowStack& stack,
                                     RegionInlineStageServices services, Hooks hooks)
    : QObject(&overlay)
    , m_overlay(&overlay)
    , m_bounds(bounds)
    , m_scale(scale)
    , m_region(region)
    , m_scheduler(scheduler)
    , m_services(std::move(services))
    , m_hooks(std::move(hooks))
    , m_colorPanel(std::make_unique<AnnotationColorPanel>())
{
    if (!m_services.tooltip && m_services.screens) {
        m_ownTooltip = std::make_unique<AnnotationTooltip>(*m_services.screens, stack);
        m_services.tooltip = m_ownTooltip.get();
    }
    NebrikAnnotation::AnnotationDocument document;
    document.base = image;
    document.scale = scale;
    AnnotationEditorOptions options;
    options.allowsCropTool = false;
    options.supportsTranslation = true;
    options.supportsOCR = PinnedImageEditRecognition::isSupported(m_services.analyzer);
    m_editor = new AnnotationEditorController(std::move(document), std::move(options), *m_services.defaults, scheduler,
                                              *m_services.pixelBuffers, nullptr, this);
    m_editor->setTool(NebrikAnnotation::AnnotationTool::select);
    if (m_services.translation)
        m_editor->setTranslationServices(m_services.translation());
    m_adapter = std::make_unique<AnnotationEditorCanvasAdapter>(*m_editor);

    auto* canvas = new AnnotationCanvasView(*m_adapter, scheduler, {.pasteboard = m_services.pasteboard}, &overlay);
    canvas->setObjectName(QStringLiteral("regionCanvas"));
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
    const QPointer<RegionInlineStage> self(this);
    canvas->onEscape = [self] {
        if (self && self->m_hooks.onFinish)
            self->m_hooks.onFinish(AnnotationCancelled{});
    };
    canvas->onConfirm = [self] {
        if (self)
            self->finish(AnnotationAction::copy);
    };
    canvas->onRegionZoom = [self](double factor) {
        if (self && self->m_hooks.onRegionZoom)
            self->m_hooks.onRegionZoom(factor);
    };
    canvas->hostChromeClaimsPoint = [self](QPointF windowPoint) {
        if (!self || !self->m_overlay)
            return false;
        const QPointF view(windowPoint.x(), self->m_bounds.height() - windowPoint.y());
        if (const std::optional<QRectF> bar = self->barFrame(); bar && bar->contains(view))
            return true;
        if (self->m_badge && !self->m_badge->isHidden() && self->m_badge->geometry().contains(windowPoint.toPoint()))
            return true;
        return self->m_hooks.overlayTakesPress && self->m_hooks.overlayTakesPress(view, Qt::NoModifier);
    };
    canvas->installEventFilter(this);
    placeCanvas();
    canvas->show();
    canvas->setFocus(Qt::OtherFocusReason);
    m_editor->recognition().setCopyAllText(
        [self] { return self && self->m_recognition && self->m_recognition->copyAll(); });
    setUpRecognition();

    AnnotationToolbar::Services toolbarServices{*m_services.tooltip, *m_colorPanel, nullptr, scheduler,
                                                *m_services.screens};
    AnnotationToolbar::Options toolbarOptions;
    toolbarOptions.showsPinAction = true;
    toolbarOptions.onSwitchToRecording = [self] {
        if (self && self->m_hooks.onSwitchToRecording)
            self->m_hooks.onSwitchToRecording();
    };
    toolbarOptions.onSwitchToScrollCapture = [self] {
        if (self && self->m_hooks.onSwitchToScrollCapture)
            self->m_hooks.onSwitchToScrollCapture();
    };
    auto* toolbar = new AnnotationToolbar(*m_editor, toolbarServices, toolbarOptions);
    m_toolbar = toolbar;
    toolbar->onFinish = [self](AnnotationAction action) {
        if (self)
            self->finish(action);
    };
    toolbar->onCancel = [self] {
        if (self && self->m_hooks.onFinish)
            self->m_hooks.onFinish(AnnotationCancelled{});
    };
    toolbar->onToggleRecognition = [self] {
        if (self && self->m_adapter)
            self->m_adapter->toggleOCRMode();
    };
    toolbar->makeRecognitionRow = [self](QWidget* parent) -> QWidget* {
        if (!self)
            return nullptr;
        return new AnnotationRecognitionRow(*self->m_editor, *self->m_services.tooltip, self->m_scheduler, parent);
    };
    toolbar->makeTranslateRow = [self](QWidget* parent) -> QWidget* {
        if (!self)
            return nullptr;
        return new AnnotationTranslateRow(*self->m_editor,
                                          {*self->m_services.tooltip, *self->m_services.screens, self->m_scheduler,
                                           self->m_services.speaker},
                                          parent);
    };
    toolbar->setOnDrag(
        [self](QSizeF translation, bool isFirst) {
            if (!self)
                return;
            if (const std::optional<QRectF> frame = self->barFrame()) {
                self->m_manualAnchor = self->m_drag.move(*frame, translation, isFirst);
                self->layoutBar();
            }
        },
        [self] {
            if (self)
                self->m_drag.anchor.reset();
        });
    m_bar = new RegionFloatingBar(toolbar, Placement::annotationMinWidth, &overlay);
    m_bar->show();
    m_badge = new RegionSizeBadge(*m_services.defaults, &overlay);
    m_badge->show();
    // The rows change with the tool and the selection: the bar is placed
    // again after the change, once per turn.
    connect(m_editor, &AnnotationEditorController::changed, this, [self](AnnotationEditorController::Field field) {
        using Field = AnnotationEditorController::Field;
        if (field != Field::tool && field != Field::selectedID && field != Field::ocrMode && field != Field::ocrState &&
            field != Field::translateMode)
            return;
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self)
                    self->layoutBar();
            },
            Qt::QueuedConnection);
    });
    layoutBar();
    if (openedObserver())
        openedObserver()(*this);
}

RegionInlineStage::~RegionInlineStage()
{
    if (m_recognition)
        m_recognition->end();
    clearQRBadges();
    m_recognition.reset();
    delete m_bar.data();
    delete m_badge.data();
    // The canvas draws through the adapter: it goes first. Its own destructor
    // still sends it events, which the filter must not see half destroyed.
    if (m_canvas)
        m_canvas->removeEventFilter(this);
    delete m_canvas.data();
    if (m_services.tooltip)
        m_services.tooltip->cancel();
}

bool RegionInlineStage::spacePanning() const
{
    return m_adapter && m_adapter->spacePanActive();
}

AnnotationCanvasView* RegionInlineStage::canvas() const
{
    return m_canvas.data();
}

RegionFloatingBar* RegionInlineStage::bar() const
{
    return m_bar.data();
}

RegionSizeBadge* RegionInlineStage::sizeBadge() const
{
    return m_badge.data();
}

void RegionInlineStage::layoutBadge()
{
    if (!m_badge || !m_hooks.toWidget)
        return;
    m_badge->setSizeText(RegionBadgeLayout::sizeText(m_region, m_scale));
    QList<QRectF> avoiding;
    if (const std::optional<QRectF> bar = barFrame())
        avoiding << *bar;
    const QRectF frame = RegionBadgeLayout::frame(QSizeF(m_badge->size()), m_region, QRectF(QPointF(0, 0), m_bounds),
                                                  RegionBadgeLayout::Corner::topLeft, avoiding);
    m_badge->move(m_hooks.toWidget(frame).topLeft().toPoint());
    m_badge->raise();
}

AnnotationToolbar* RegionInlineStage::toolbar() const
{
    return m_toolbar.data();
}

void RegionInlineStage::placeCanvas()
{
    if (m_canvas && m_hooks.toWidget)
        m_canvas->setGeometry(m_hooks.toWidget(m_region).toAlignedRect());
    if (m_liveText && m_canvas)
        m_liveText->setImageArea(QRectF(QPointF(0, 0), QSizeF(m_canvas->size())));
}

std::optional<QRectF> RegionInlineStage::barFrame() const
{
    return m_bar ? m_bar->viewFrame(m_bounds.height()) : std::nullopt;
}

void RegionInlineStage::layoutBar()
{
    if (!m_bar || !m_hooks.toWidget)
        return;
    const bool above = m_bar->placeBy(m_region, m_bounds, m_manualAnchor, m_hooks.toWidget);
    layoutBadge();
    if (m_editor->toolbarPlacedAbove() != above) {
        const QPointer<AnnotationEditorController> editor = m_editor;
        QMetaObject::invokeMethod(
            m_editor,
            [editor, above] {
                if (editor)
                    editor->setToolbarPlacedAbove(above);
            },
            Qt::QueuedConnection);
    }
}

void RegionInlineStage::dropManualBarPlaceOverlapping(const QRectF& region)
{
    if (!m_manualAnchor || !m_bar)
        return;
    if (Placement::manualFrame(m_bar->fittingSize(), *m_manualAnchor, m_bounds).intersects(region))
        m_manualAnchor.reset();
}

void RegionInlineStage::setChromeHidden(bool hidden)
{
    // The canvas stays: it may hold the pointer's grab of the drag under way.
    if (m_bar)
        m_bar->setVisible(!hidden);
    if (m_badge)
        m_badge->setVisible(!hidden);
    if (m_liveText)
        m_liveText->setVisible(!hidden);
    for (const QPointer<RegionQRBadge>& badge : m_badges)
        if (badge)
            badge->setVisible(!hidden);
}

std::optional<QByteArray> RegionInlineStage::renderedPNG(QImage& image) const
{
    const std::optional<QImage> rendered =
        NebrikAnnotation::AnnotationRenderer::render(m_editor->document(), *m_services.pixelBuffers);
    if (!rendered)
        return std::nullopt;
    const double radius = m_hooks.cornerRadius ? m_hooks.cornerRadius() : 0;
    // Handed on beside its PNG, so that a drop shadow draws on it rather than on the PNG decoded again.
    image = radius > 0.5
                ? NebrikAnnotation::AnnotationRenderer::rounded(*rendered, radius * m_scale, *m_services.pixelBuffers)
                : *rendered;
    if (image.isNull())
        return std::nullopt;
    return NebrikAnnotation::PngEncoder::encode(image);
}

void RegionInlineStage::finish(AnnotationAction action)
{
    // An open text field ends and keeps its text before the picture is made.
    if (m_canvas)
        m_canvas->setFocus();
    QImage image;
    const std::optional<QByteArray> png = renderedPNG(image);
    const auto onFinish = m_hooks.onFinish;
    if (!onFinish)
        return;
    if (!png || png->isEmpty())
        onFinish(AnnotationCancelled{});
    else
        onFinish(AnnotationFinished{*png, action, image});
}

void RegionInlineStage::applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase)
{
    if (!m_canvas)
        return;
    const QSizeF offset = elementOffsetPixels(from, to, m_scale, m_bounds.height());
    m_region = to;
    placeCanvas();
    m_editor->adjustRegion(newBase, offset);
    layoutBar();
    if (m_recognition && m_recognition->overlay()) {
        // A new picture: read it again.
        m_adapter->toggleOCRMode();
        m_adapter->toggleOCRMode();
    }
    m_canvas->setFocus();
}

void RegionInlineStage::setUpRecognition()
{
    const QPointer<RegionInlineStage> self(this);
    PinnedImageEditRecognition::OverlayHost host;
    host.show = [self]() -> LiveTextOverlay* {
        if (!self || !self->m_canvas)
            return nullptr;
        auto* view = new LiveTextOverlayView(self->m_canvas, self->m_services.pasteboard);
        // Keys stay with the canvas: E leaves the mode, Ctrl+C copies the selection.
        view->setFocusPolicy(Qt::NoFocus);
        self->m_liveText = view;
        view->setImageArea(QRectF(QPointF(0, 0), QSizeF(self->m_canvas->size())));
        view->show();
        self->m_canvas->setFocus();
        // The codes' badges come with the mode.
        const quint64 generation = ++self->m_qrGeneration;
        ScreenshotTextRecognition::qrCodes(self->m_editor->document().base, self,
                                           [self,
                                            generation](QList<ScreenshotTextRecognition::RecognizedQRCode> codes) {
                                               if (!self || generation != self->m_qrGeneration || !self->m_liveText)
                                                   return;
                                               QList<QRectF> boxes;
                                               QStringList payloads;
                                               for (const auto& code : codes) {
                                                   boxes << code.normalizedBox;
                                                   payloads << code.payload;
                                               }
                                               self->installQRBadges(boxes, payloads);
                                           });
        return view->overlay();
    };
    host.remove = [self] {
        if (!self)
            return;
        ++self->m_qrGeneration;
        self->clearQRBadges();
        delete self->m_liveText.data();
        if (self->m_canvas)
            self->m_canvas->setFocus();
    };
    m_recognition = std::make_unique<PinnedImageEditRecognition>(
        *m_editor, PinnedImageEditRecognition::Services{m_scheduler, *m_services.pasteboard, m_services.analyzer, {}},
        std::move(host));
}

void RegionInlineStage::installQRBadges(const QList<QRectF>& boxes, const QStringList& payloads)
{
    clearQRBadges();
    if (!m_overlay || !m_hooks.toWidget)
        return;
    for (int i = 0; i < boxes.size(); ++i) {
        // Nothing of a code shows outside the region: neither over the dimmed
        // screen nor over the toolbar beside it.
        const QRectF frame = RegionQRBadge::frameFor(boxes[i], m_region);
        const QRectF visible = RegionQRBadge::visiblePart(frame, m_region);
        if (visible.isEmpty())
            continue;
        auto* badge =
            new RegionQRBadge(payloads.value(i), m_services.pasteboard, m_services.tooltip, m_scheduler, m_overlay);
        const QRect placed = m_hooks.toWidget(frame).toRect();
        badge->setGeometry(placed);
        if (visible != frame)
            badge->setMask(m_hooks.toWidget(visible).toAlignedRect().translated(-placed.topLeft()));
        badge->show();
        badge->raise();
        m_badges.append(badge);
    }
    if (m_bar)
        m_bar->raise();
}

void RegionInlineStage::clearQRBadges()
{
    for (const QPointer<RegionQRBadge>& badge : m_badges)
        delete badge.data();
    m_badges.clear();
}

bool RegionInlineStage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_canvas.data() || !m_overlay)
        return QObject::eventFilter(watched, event);
    const auto type = event->type();
    // Keys stay with the canvas: Ctrl+C copies the recognised words selected, when there are some.
    if (type == QEvent::KeyPress && m_liveText && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) &&
        m_liveText->copySelection())
        return true;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF inOverlay = m_canvas->mapTo(m_overlay, mouse->position());
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && m_hooks.overlayTakesPress) {
        const QPointF view(inOverlay.x(), m_bounds.height() - inOverlay.y());
        m_forwarding = m_hooks.overlayTakesPress(view, mouse->modifiers());
    }
    if (!m_forwarding)
        return QObject::eventFilter(watched, event);
    // The overlay's own gestures over the region: the handles, the grip, a move.
    QMouseEvent copy(type, inOverlay, mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers());
    QCoreApplication::sendEvent(m_overlay, &copy);
    if (type == QEvent::MouseButtonRelease)
        m_forwarding = false;
    return true;
}

}  // namespace NebrikShared
