#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationUnavailable.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Enum/RawEnum.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <utility>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

namespace {

using Tool = NebrikAnnotation::AnnotationTool;

// The per-tool maps of the saved record are keyed by tool names; names of no
// tool are dropped.
QString startProviderID()
{
    const QList<NebrikCore::TranslationProviderConfiguration> providers = TranslationPreferences::providers();
    return providers.isEmpty() ? NebrikCore::TranslationProviderConfiguration::apple().id : providers.first().id;
}

// The index of the first element with the id; -1 when none has it.
qsizetype indexOf(const QList<NebrikAnnotation::AnnotationElement>& elements, const QUuid& id)
{
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements.at(i).id == id)
            return i;
    }
    return -1;
}

}  // namespace

class AnnotationEditorController::DocumentAccess final : public AnnotationDocumentAccess {
public:
    explicit DocumentAccess(AnnotationEditorController& editor) : m_editor(editor) {}

    AnnotationDocument& document() override { return m_editor.m_document; }
    void setDocument(AnnotationDocument document) override { m_editor.setDocument(std::move(document)); }
    void mutate(const QUuid& id, const ElementChange& change) override
    {
        const qsizetype index = indexOf(m_editor.m_document.elements, id);
        if (index < 0)
            return;
        change(m_editor.m_document.elements[index]);
        announceDocument();
    }
    void mutateSelection(const ElementChange& change) override
    {
        bool any = false;
        QSet<QUuid> done;
        for (const QUuid& id : m_editor.m_selection.all()) {
            const qsizetype index = indexOf(m_editor.m_document.elements, id);
            if (index < 0 || done.contains(id))
                continue;
            done.insert(id);
            change(m_editor.m_document.elements[index]);
            any = true;
        }
        if (!any)
            return;
        announceDocument();
        m_editor.notify();
    }
    void insert(Element element) override { m_editor.m_elementCommands.insertRespectingZOrder(std::move(element)); }
    NebrikAnnotation::MosaicEngine& mosaic() override { return *m_editor.m_mosaic; }
    void announceDocument() override { Q_EMIT m_editor.changed(Field::document); }
    void notify() override { m_editor.notify(); }

    Tool tool() const override { return m_editor.m_tool; }
    void setTool(Tool tool, bool keepSelection) override
    {
        const Tool old = m_editor.m_tool;
        m_editor.publish(m_editor.m_tool, tool, Field::tool);
        m_editor.runToolChange(old, keepSelection);
    }
    AnnotationStyle currentStyle() const override { return m_editor.currentStyle(); }
    QString nextStepLabel() const override { return m_editor.nextStepLabel(); }
    void showStyle(const Element& element) override { m_editor.m_style.show(element); }
    bool showsStyleControls() const override { return m_editor.m_styleCommands.showsStyleControls(); }
    void persistDefaults() override { m_editor.m_style.persist(m_editor.m_tool); }

    bool isMidEdit() const override
    {
        return m_editor.m_gesture.baseline || m_editor.m_history.hasOpenStep() ||
               m_editor.m_styleCommands.isColorGestureOpen() || m_editor.m_inlineEdits.isOpen() ||
               m_editor.m_gesture.draftID;
    }
    void closeOpenSteps() override
    {
        m_editor.m_styleCommands.commitColorGesture();
        m_editor.m_history.closeRun();
    }

    std::optional<double> doubleClickInterval() const override
    {
        const std::function<double()>& chosen = m_editor.m_options.doubleClickInterval;
        return chosen ? std::optional<double>(chosen()) : std::nullopt;
    }
    QSizeF clampWatermarkOffset(QSizeF offset) const override { return m_editor.clampWatermarkOffset(offset); }

private:
    AnnotationEditorController& m_editor;
};

AnnotationEditorController::AnnotationEditorController(AnnotationDocument document, AnnotationEditorOptions options,
                                                       Platform::UserDefaults& defaults, Platform::Scheduler& scheduler,
                                                       NebrikAnnotation::PixelBufferPool& pixelBuffers,
                                                       RecentAnnotationColors* recentColors, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_document(std::move(document))
    , m_access(std::make_unique<DocumentAccess>(*this))
    , m_mosaic(std::make_unique<NebrikAnnotation::MosaicEngine>(m_document.base, pixelBuffers))
    , m_selection([this](Field field) { Q_EMIT changed(field); })
    , m_history(
          scheduler, [this] { return m_document.snapshot(); }, [this](Field field) { Q_EMIT changed(field); })
    , m_style(defaults, scheduler, m_options.persistsDefaults, m_options.defaultsWriteInterval,
              [this](Field field) { Q_EMIT changed(field); })
    , m_styleCommands(*m_access, m_style, m_selection, m_history, scheduler, recentColors)
    , m_recognition(scheduler, startProviderID(), [this](Field field) { Q_EMIT changed(field); })
    , m_translateMode(*m_access, m_recognition, m_selection, m_history, scheduler, m_options.supportsTranslation)
    , m_inlineEdits(*m_access, m_gesture, m_selection, m_history)
    , m_elementCommands(*m_access, m_selection, m_history)
    , m_adjustments(*m_access, m_selection, m_history, m_style, m_styleCommands, m_inlineEdits)
    , m_pointer(*m_access, m_gesture, m_selection, m_history, m_style, m_inlineEdits, scheduler)
    , m_translation(std::make_unique<AnnotationTranslationUnavailable>())
{
    m_style.load(m_options.styleStore ? *m_options.styleStore : AnnotationStyleStore::load(defaults), m_tool);
    // The last choices of a drag reach the file even when the program quits
    // before the editor goes.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_style.flush(); });
}

AnnotationEditorController::~AnnotationEditorController()
{
    m_gesture.curveTick.cancel();
    m_style.flush();
}

void AnnotationEditorController::setTranslationCapability(std::unique_ptr<AnnotationTranslationCapability> capability)
{
    m_translation = capability ? std::move(capability) : std::make_unique<AnnotationTranslationUnavailable>();
    // The translate button reads its state again.
    Q_EMIT changed(Field::translateState);
}

void AnnotationEditorController::setTranslationServices(AnnotationTranslationServices services)
{
    m_recognition.setServices(std::move(services));
    setTranslationCapability(m_translateMode.capability());
}

double AnnotationEditorController::activeToolDefaultFontSize() const
{
    return AnnotationStyleState::defaultFontSize(m_styleCommands.styleStateTool());
}

// --- Published values -----------------------------------------------------

template <typename T>
void AnnotationEditorController::publish(T& field, T value, Field name)
{
    field = std::move(value);
    Q_EMIT changed(name);
}

void AnnotationEditorController::notify()
{
    Q_EMIT changed(Field::canvas);
    if (m_recognition.holdsResult())
        m_translateMode.scheduleHeldTranslation();
}

void AnnotationEditorController::setDocument(AnnotationDocument document)
{
    publish(m_document, std::move(document), Field::document);
}

void AnnotationEditorController::setTool(AnnotationTool tool)
{
    const AnnotationTool old = m_tool;
    publish(m_tool, tool, Field::tool);
    runToolChange(old, false);
}

void AnnotationEditorController::setToolbarPlacedAbove(bool above)
{
    publish(m_toolbarPlacedAbove, above, Field::toolbarPlacedAbove);
}

// --- Tool change ----------------------------------------------------------

void AnnotationEditorController::runToolChange(AnnotationTool oldTool, bool keepSelection)
{
    const AnnotationTool newTool = m_tool;
    if (newTool == oldTool)
        return;
    if (!keepSelection)
        clearSelection();
    if (const auto width = m_style.memory.toolWidths.constFind(newTool); width != m_style.memory.toolWidths.cend())
        m_style.setLineWidth(*width);
    if (newTool == AnnotationTool::text || newTool == AnnotationTool::stepBadge || newTool == AnnotationTool::watermark)
        m_style.setTextFontSize(
            m_style.memory.rememberedFontSizes.value(newTool, AnnotationStyleState::defaultFontSize(newTool)));
    const auto slot = [](AnnotationTool tool) {
        return AnnotationStyleState::isSharedColorTool(tool) ? AnnotationTool::arrow : tool;
    };
    if (slot(oldTool) != slot(newTool)) {
        m_style.memory.toolColors.insert(slot(oldTool), m_style.strokeColor());
        if (const auto color = m_style.memory.toolColors.constFind(slot(newTool));
            color != m_style.memory.toolColors.cend())
            m_style.setStrokeColor(*color);
        else if (newTool == AnnotationTool::magnifier)
            m_style.setStrokeColor(RGBAColor::whiteColor());
        else
            m_style.setStrokeColor(m_style.strokeColor());
    }
    m_style.refreshToggles(m_tool);
    if (m_recognition.ocrMode())
        m_recognition.setOcrMode(false);
}

// --- Selection ------------------------------------------------------------

std::optional<NebrikAnnotation::AnnotationElement> AnnotationEditorController::element(const QUuid& id) const
{
    const qsizetype index = indexOf(m_document.elements, id);
    if (index < 0)
        return std::nullopt;
    return m_document.elements.at(index);
}

void AnnotationEditorController::clearSelection()
{
    if (m_selection.clear())
        notify();
}

// --- Pointer gestures -----------------------------------------------------

void AnnotationEditorController::pointerDown(QPointF point, bool constrained, bool fromCenter, bool additive)
{
    m_pointer.pointerDown(point, constrained, fromCenter, additive);
}

void AnnotationEditorController::pointerDragged(QPointF point, bool constrained, bool fromCenter)
{
    m_pointer.pointerDragged(point, constrained, fromCenter);
}

std::optional<NebrikAnnotation::Handle> AnnotationEditorController::updateResize(QPointF point, bool constrained,
                                                                                 bool fromCenter)
{
    return m_pointer.updateResize(point, constrained, fromCenter);
}

// --- Undo -----------------------------------------------------------------

void AnnotationEditorController::beginStyleGesture()
{
    m_history.beginStyleGesture(m_selection.primary().has_value());
}

void AnnotationEditorController::endStyleGesture()
{
    m_history.endStyleGesture();
}

}  // namespace NebrikShared
