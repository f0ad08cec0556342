#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationUnavailable.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Enum/RawEnum.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;

namespace {

using Tool = NebrikAnnotation::AnnotationTool;

// The per-tool maps of the saved record are keyed by tool names; names of no
// tool are dropped.
template <typename T>
QHash<Tool, T> decodeToolValues(const std::optional<QMap<QString, T>>& map)
{
    QHash<Tool, T> result;
    if (!map)
        return result;
    for (auto it = map->begin(); it != map->end(); ++it) {
        if (const std::optional<Tool> tool = Platform::fromRaw<Tool>(it.key()))
            result.insert(*tool, it.value());
    }
    return result;
}

template <typename T>
QMap<QString, T> encodeToolValues(const QHash<Tool, T>& map)
{
    QMap<QString, T> result;
    for (auto it = map.begin(); it != map.end(); ++it)
        result.insert(Platform::toRaw(it.key()), it.value());
    return result;
}

QString startProviderID()
{
    const QList<NebrikCore::TranslationProviderConfiguration> providers = TranslationPreferences::providers();
    return providers.isEmpty() ? NebrikCore::TranslationProviderConfiguration::apple().id : providers.first().id;
}

}  // namespace

AnnotationEditorController::AnnotationEditorController(AnnotationDocument document,
                                                       std::optional<AnnotationStyleStore> styleStore,
                                                       bool persistsDefaults, Platform::UserDefaults& defaults,
                                                       Platform::Scheduler& scheduler,
                                                       RecentAnnotationColors* recentColors, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_scheduler(scheduler)
    , m_document(std::move(document))
    , m_translateProviderID(startProviderID())
    , m_mosaic(std::make_unique<NebrikAnnotation::MosaicEngine>(m_document.base))
    , m_persistsDefaults(persistsDefaults)
    , m_recentColors(recentColors)
    , m_translation(std::make_unique<AnnotationTranslationUnavailable>())
{
    loadDefaults(styleStore ? *styleStore : AnnotationStyleStore::load(m_defaults));
    // The last choices of a drag reach the file even when the program quits
    // before the editor goes.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AnnotationEditorController::flushDefaults);
}

AnnotationEditorController::~AnnotationEditorController()
{
    m_curveTick.cancel();
    m_transientEnd.cancel();
    m_colorGestureCommit.cancel();
    // A run still going ends on its own and says it was dropped.
    m_translateTicker.cancel();
    m_heldCheck.cancel();
    flushDefaults();
}

void AnnotationEditorController::setTranslationCapability(std::unique_ptr<AnnotationTranslationCapability> capability)
{
    m_translation = capability ? std::move(capability) : std::make_unique<AnnotationTranslationUnavailable>();
    // The translate button reads its state again.
    Q_EMIT changed(Field::translateState);
}

// --- Published values -----------------------------------------------------

void AnnotationEditorController::setDocument(AnnotationDocument document)
{
    publish(m_document, std::move(document), Field::document);
}

void AnnotationEditorController::setTool(AnnotationTool tool)
{
    const AnnotationTool old = m_tool;
    publish(m_tool, tool, Field::tool);
    runToolChange(old);
}

void AnnotationEditorController::setToolbarPlacedAbove(bool above)
{
    publish(m_toolbarPlacedAbove, above, Field::toolbarPlacedAbove);
}
void AnnotationEditorController::setOcrMode(bool on)
{
    publish(m_ocrMode, on, Field::ocrMode);
}
void AnnotationEditorController::setOcrState(OCRState state)
{
    publish(m_ocrState, std::move(state), Field::ocrState);
}
void AnnotationEditorController::setTranslateMode(bool on)
{
    publish(m_translateMode, on, Field::translateMode);
}
void AnnotationEditorController::setTranslateState(TranslateState state)
{
    publish(m_translateState, std::move(state), Field::translateState);
}
void AnnotationEditorController::setTranslateElapsedSeconds(int seconds)
{
    publish(m_translateElapsedSeconds, seconds, Field::translateElapsedSeconds);
}
void AnnotationEditorController::setTranslateProviderID(QString id)
{
    publish(m_translateProviderID, std::move(id), Field::translateProviderID);
}
void AnnotationEditorController::setStrokeColorValue(RGBAColor color)
{
    publish(m_strokeColor, color, Field::strokeColor);
}
void AnnotationEditorController::setLineWidthValue(double width)
{
    publish(m_lineWidth, width, Field::lineWidth);
}
void AnnotationEditorController::setMosaicBlockSizeValue(double size)
{
    publish(m_mosaicBlockSize, size, Field::mosaicBlockSize);
}
void AnnotationEditorController::setBlurRadiusValue(double radius)
{
    publish(m_blurRadius, radius, Field::blurRadius);
}
void AnnotationEditorController::setMagnifierZoomValue(double zoom)
{
    publish(m_magnifierZoom, zoom, Field::magnifierZoom);
}
void AnnotationEditorController::setDashedValue(bool on)
{
    publish(m_dashed, on, Field::dashed);
}
void AnnotationEditorController::setShadowEnabledValue(bool on)
{
    publish(m_shadowEnabled, on, Field::shadowEnabled);
}
void AnnotationEditorController::setOutlineEnabledValue(bool on)
{
    publish(m_outlineEnabled, on, Field::outlineEnabled);
}
void AnnotationEditorController::setFillEnabledValue(bool on)
{
    publish(m_fillEnabled, on, Field::fillEnabled);
}
void AnnotationEditorController::setTextFontSizeValue(double size)
{
    publish(m_textFontSize, size, Field::textFontSize);
}
void AnnotationEditorController::setWatermarkAngleValue(double degrees)
{
    publish(m_watermarkAngle, degrees, Field::watermarkAngle);
}
void AnnotationEditorController::setWatermarkOpacityValue(double opacity)
{
    publish(m_watermarkOpacity, opacity, Field::watermarkOpacity);
}
void AnnotationEditorController::setWatermarkSpacingValue(double spacing)
{
    publish(m_watermarkSpacing, spacing, Field::watermarkSpacing);
}
void AnnotationEditorController::setSpotlightVeilOpacityValue(double opacity)
{
    publish(m_spotlightVeilOpacity, opacity, Field::spotlightVeilOpacity);
}
void AnnotationEditorController::setElementOpacityValue(double opacity)
{
    publish(m_elementOpacity, opacity, Field::elementOpacity);
}
void AnnotationEditorController::setSelectedID(std::optional<QUuid> id)
{
    publish(m_selectedID, id, Field::selectedID);
}
void AnnotationEditorController::setCoSelectedIDs(QList<QUuid> ids)
{
    QList<QUuid> unique;
    for (const QUuid& id : ids) {
        if (!unique.contains(id))
            unique.append(id);
    }
    publish(m_coSelectedIDs, std::move(unique), Field::coSelectedIDs);
}

// --- Tool change ----------------------------------------------------------

void AnnotationEditorController::runToolChange(AnnotationTool oldTool)
{
    const AnnotationTool newTool = m_tool;
    if (newTool == oldTool)
        return;
    if (!m_keepSelectionOnToolChange)
        clearSelection();
    if (const auto width = m_toolWidths.constFind(newTool); width != m_toolWidths.cend())
        setLineWidthValue(*width);
    if (newTool == AnnotationTool::text || newTool == AnnotationTool::stepBadge || newTool == AnnotationTool::watermark)
        setTextFontSizeValue(m_rememberedFontSizes.value(newTool, defaultFontSize(newTool)));
    const auto slot = [](AnnotationTool tool) { return isSharedColorTool(tool) ? AnnotationTool::arrow : tool; };
    if (slot(oldTool) != slot(newTool)) {
        m_toolColors.insert(slot(oldTool), m_strokeColor);
        if (const auto color = m_toolColors.constFind(slot(newTool)); color != m_toolColors.cend())
            setStrokeColorValue(*color);
        else if (newTool == AnnotationTool::magnifier)
            setStrokeColorValue(RGBAColor::whiteColor());
        else
            setStrokeColorValue(m_strokeColor);
    }
    refreshStyleToggles();
    if (m_ocrMode)
        setOcrMode(false);
}

// --- Selection ------------------------------------------------------------

QList<QUuid> AnnotationEditorController::allSelectedIDs() const
{
    QList<QUuid> ids = m_coSelectedIDs;
    if (m_selectedID && !ids.contains(*m_selectedID))
        ids.append(*m_selectedID);
    return ids;
}

qsizetype AnnotationEditorController::indexOf(const QUuid& id) const
{
    const QList<AnnotationElement>& elements = m_document.elements;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements.at(i).id == id)
            return i;
    }
    return -1;
}

std::optional<NebrikAnnotation::AnnotationElement> AnnotationEditorController::element(const QUuid& id) const
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_document.elements.at(index);
}

void AnnotationEditorController::clearSelection()
{
    if (!m_selectedID && m_coSelectedIDs.isEmpty())
        return;
    setSelectedID(std::nullopt);
    setCoSelectedIDs({});
    notify();
}

// --- Undo -----------------------------------------------------------------

void AnnotationEditorController::republishUndo()
{
    publish(m_canUndo, m_undo.canUndo(), Field::canUndo);
    publish(m_canRedo, m_undo.canRedo(), Field::canRedo);
}

void AnnotationEditorController::recordUndo(const AnnotationSnapshot& before)
{
    m_undo.record(before);
    republishUndo();
    notify();
}

void AnnotationEditorController::closeGesture(std::optional<AnnotationSnapshot>& baseline)
{
    if (baseline && !(*baseline == m_document.snapshot())) {
        m_undo.record(*baseline);
        republishUndo();
    }
    baseline.reset();
}

void AnnotationEditorController::beginStyleGesture()
{
    if (m_selectedID)
        m_styleGestureBaseline = m_document.snapshot();
    else
        m_styleGestureBaseline.reset();
}

void AnnotationEditorController::endStyleGesture()
{
    closeGesture(m_styleGestureBaseline);
}

// --- Saved style defaults -------------------------------------------------

void AnnotationEditorController::loadDefaults(const AnnotationStyleStore& store)
{
    m_isLoadingDefaults = true;
    setStrokeColorValue(store.strokeColor);
    m_toolWidths = decodeToolValues<double>(store.toolWidths);
    if (const auto width = m_toolWidths.constFind(m_tool); width != m_toolWidths.cend())
        setLineWidthValue(*width);
    m_toolDashed = decodeToolValues(store.toolDashed);
    m_toolShadow = decodeToolValues(store.toolShadow);
    m_toolOutline = decodeToolValues(store.toolOutline);
    m_toolFill = decodeToolValues(store.toolFill);
    m_toolOutlineWidth = decodeToolValues(store.toolOutlineWidth);
    m_toolShadowRadius = decodeToolValues(store.toolShadowRadius);
    m_toolDashLength = decodeToolValues(store.toolDashLength);
    m_toolShadowOffset.clear();
    for (auto [tool, numbers] : decodeToolValues(store.toolShadowOffset).asKeyValueRange()) {
        if (numbers.size() == 2)
            m_toolShadowOffset.insert(tool, QSizeF(numbers.at(0), numbers.at(1)));
    }
    refreshStyleToggles();
    setTextFontSizeValue(store.textFontSize);
    m_rememberedFontSizes = {{AnnotationTool::text, m_textFontSize},
                             {AnnotationTool::watermark, m_textFontSize},
                             {AnnotationTool::stepBadge, defaultStepBadgeFontSize}};
    setMosaicBlockSizeValue(store.mosaicBlockSize);
    setBlurRadiusValue(store.blurRadius);
    setMagnifierZoomValue(store.magnifierZoom.value_or(4));
    setWatermarkAngleValue(store.watermarkAngle.value_or(defaultWatermarkAngle));
    setWatermarkOpacityValue(store.watermarkOpacity.value_or(defaultWatermarkOpacity));
    setWatermarkSpacingValue(store.watermarkSpacing.value_or(defaultWatermarkSpacing));
    setSpotlightVeilOpacityValue(store.spotlightVeilOpacity.value_or(defaultSpotlightVeilOpacity));
    m_toolOpacity = decodeToolValues(store.toolOpacity);
    m_toolFillOpacity = decodeToolValues(store.toolFillOpacity);
    setElementOpacityValue(m_toolOpacity.value(m_tool, 1.0));
    m_isLoadingDefaults = false;
}

void AnnotationEditorController::persistDefaults()
{
    if (!m_persistsDefaults || m_isLoadingDefaults)
        return;
    stageDefaults();
    const double now = m_scheduler.uptime();
    const double wait = m_lastDefaultsWrite ? *m_lastDefaultsWrite + defaultsWriteInterval - now : 0;
    if (wait <= 0 || defaultsWriteInterval <= 0) {
        flushDefaults();
        return;
    }
    if (m_defaultsWrite.isValid())
        return;
    const QPointer<AnnotationEditorController> self(this);
    m_defaultsWrite = m_scheduler.after(wait, [self] {
        if (!self)
            return;
        self->m_defaultsWrite = Platform::ScheduledAction();
        self->flushDefaults();
    });
}

void AnnotationEditorController::flushDefaults()
{
    m_defaultsWrite.cancel();
    m_defaultsWrite = Platform::ScheduledAction();
    if (!m_pendingDefaults)
        return;
    // A command usually stages the record twice (a pending colour run is
    // closed first); the same record is not written again.
    if (m_pendingDefaults != m_writtenDefaults) {
        m_pendingDefaults->save(m_defaults);
        m_writtenDefaults = m_pendingDefaults;
        m_lastDefaultsWrite = m_scheduler.uptime();
    }
    m_pendingDefaults.reset();
}

// The whole record as it stands, waiting for its turn to be written.
void AnnotationEditorController::stageDefaults()
{
    AnnotationStyleStore store;
    store.strokeColor = persistableSharedColor();
    store.toolWidths = encodeToolValues(m_toolWidths);
    store.toolDashed = encodeToolValues(m_toolDashed);
    store.toolShadow = encodeToolValues(m_toolShadow);
    store.toolOutline = encodeToolValues(m_toolOutline);
    store.toolFill = encodeToolValues(m_toolFill);
    store.toolOutlineWidth = encodeToolValues(m_toolOutlineWidth);
    store.toolShadowRadius = encodeToolValues(m_toolShadowRadius);
    store.toolDashLength = encodeToolValues(m_toolDashLength);
    store.toolOpacity = encodeToolValues(m_toolOpacity);
    store.toolFillOpacity = encodeToolValues(m_toolFillOpacity);
    QMap<QString, QList<double>> offsets;
    for (auto [tool, offset] : m_toolShadowOffset.asKeyValueRange())
        offsets.insert(Platform::toRaw(tool), {offset.width(), offset.height()});
    store.toolShadowOffset = offsets;
    store.textFontSize = m_textFontSize;
    store.mosaicBlockSize = m_mosaicBlockSize;
    store.blurRadius = m_blurRadius;
    store.magnifierZoom = m_magnifierZoom;
    store.watermarkAngle = m_watermarkAngle;
    store.watermarkOpacity = m_watermarkOpacity;
    store.watermarkSpacing = m_watermarkSpacing;
    store.spotlightVeilOpacity = m_spotlightVeilOpacity;
    store.version = AnnotationStyleStore::currentVersion;
    m_pendingDefaults = std::move(store);
}

}  // namespace NebrikShared
