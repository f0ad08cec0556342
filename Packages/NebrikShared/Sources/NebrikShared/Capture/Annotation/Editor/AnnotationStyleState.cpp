#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleState.h"

#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleControls.h"
#include "Platform/Enum/RawEnum.h"

#include <algorithm>

#include <utility>

namespace NebrikShared {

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

// The remembered per-tool values the record keeps as they are, each beside its
// place in the record.
template <typename T>
struct SavedToolValues {
    QHash<Tool, T> AnnotationToolMemory::*memory;
    std::optional<QMap<QString, T>> AnnotationStyleStore::*stored;
};

// The switches come from the style controls; several controls share one.
const QList<SavedToolValues<bool>>& savedSwitches()
{
    static const QList<SavedToolValues<bool>> rows = [] {
        QList<SavedToolValues<bool>> made;
        for (const AnnotationToggleControl* control : AnnotationStyleControls::all()) {
            const SavedToolValues<bool> row{control->memory, control->stored};
            if (std::none_of(made.cbegin(), made.cend(), [&](const auto& r) { return r.memory == row.memory; }))
                made.append(row);
        }
        return made;
    }();
    return rows;
}

constexpr SavedToolValues<double> savedAmounts[] = {
    {&AnnotationToolMemory::toolOutlineWidth, &AnnotationStyleStore::toolOutlineWidth},
    {&AnnotationToolMemory::toolShadowRadius, &AnnotationStyleStore::toolShadowRadius},
    {&AnnotationToolMemory::toolDashLength, &AnnotationStyleStore::toolDashLength},
    {&AnnotationToolMemory::toolOpacity, &AnnotationStyleStore::toolOpacity},
    {&AnnotationToolMemory::toolFillOpacity, &AnnotationStyleStore::toolFillOpacity},
};

}  // namespace

const QHash<NebrikAnnotation::AnnotationTool, double>& AnnotationStyleState::defaultToolWidths()
{
    static const QHash<Tool, double> widths{{Tool::arrow, 12},      {Tool::line, 8},      {Tool::freehand, 8},
                                            {Tool::highlighter, 8}, {Tool::rectangle, 8}, {Tool::ellipse, 8}};
    return widths;
}

bool AnnotationStyleState::isSharedColorTool(Tool tool)
{
    // Every tool that draws a stroke of a width, and the text tool.
    return tool == Tool::text || defaultToolWidths().contains(tool);
}

double AnnotationStyleState::defaultFontSize(Tool tool)
{
    return tool == Tool::stepBadge ? defaultStepBadgeFontSize : defaultTextFontSize;
}

bool AnnotationStyleState::defaultOutline(Tool tool)
{
    return tool == Tool::arrow || tool == Tool::text || tool == Tool::stepBadge || tool == Tool::magnifier;
}

bool AnnotationStyleState::defaultShadow(Tool tool)
{
    return tool == Tool::magnifier;
}

AnnotationStyleState::AnnotationStyleState(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler,
                                           bool persists, double writeInterval,
                                           std::function<void(AnnotationEditorField)> announce)
    : m_writer(defaults, scheduler, persists, writeInterval), m_announce(std::move(announce))
{
    memory.toolWidths = defaultToolWidths();
}

void AnnotationStyleState::refreshToggles(Tool tool)
{
    setDashed(memory.toolDashed.value(tool, false));
    setShadowEnabled(memory.toolShadow.value(tool, defaultShadow(tool)));
    setOutlineEnabled(memory.toolOutline.value(tool, defaultOutline(tool)));
    setFillEnabled(memory.toolFill.value(tool, false));
    setElementOpacity(memory.toolOpacity.value(tool, 1.0));
}

NebrikAnnotation::RGBAColor AnnotationStyleState::persistableSharedColor(Tool current) const
{
    if (isSharedColorTool(current))
        return m_strokeColor;
    return memory.toolColors.value(Tool::arrow, m_strokeColor);
}

void AnnotationStyleState::load(const AnnotationStyleStore& store, Tool current)
{
    m_writer.setHeld(true);
    setStrokeColor(store.strokeColor);
    memory.toolWidths = decodeToolValues<double>(store.toolWidths);
    if (const auto width = memory.toolWidths.constFind(current); width != memory.toolWidths.cend())
        setLineWidth(*width);
    for (const SavedToolValues<bool>& row : savedSwitches())
        memory.*row.memory = decodeToolValues(store.*row.stored);
    for (const SavedToolValues<double>& row : savedAmounts)
        memory.*row.memory = decodeToolValues(store.*row.stored);
    memory.toolShadowOffset.clear();
    for (auto [tool, numbers] : decodeToolValues(store.toolShadowOffset).asKeyValueRange()) {
        if (numbers.size() == 2)
            memory.toolShadowOffset.insert(tool, QSizeF(numbers.at(0), numbers.at(1)));
    }
    refreshToggles(current);
    setTextFontSize(store.textFontSize);
    memory.rememberedFontSizes = {{Tool::text, m_textFontSize},
                                  {Tool::watermark, m_textFontSize},
                                  {Tool::stepBadge, defaultStepBadgeFontSize}};
    setMosaicBlockSize(store.mosaicBlockSize);
    setBlurRadius(store.blurRadius);
    setMagnifierZoom(store.magnifierZoom.value_or(defaultMagnifierZoom));
    setWatermarkAngle(store.watermarkAngle.value_or(defaultWatermarkAngle));
    setWatermarkOpacity(store.watermarkOpacity.value_or(defaultWatermarkOpacity));
    setWatermarkSpacing(store.watermarkSpacing.value_or(defaultWatermarkSpacing));
    setSpotlightVeilOpacity(store.spotlightVeilOpacity.value_or(defaultSpotlightVeilOpacity));
    setElementOpacity(memory.toolOpacity.value(current, 1.0));
    m_writer.setHeld(false);
}

void AnnotationStyleState::persist(Tool current)
{
    if (m_writer.takes())
        m_writer.stage(staged(current));
}

AnnotationStyleStore AnnotationStyleState::staged(Tool current) const
{
    AnnotationStyleStore store;
    store.strokeColor = persistableSharedColor(current);
    store.toolWidths = encodeToolValues(memory.toolWidths);
    for (const SavedToolValues<bool>& row : savedSwitches())
        store.*row.stored = encodeToolValues(memory.*row.memory);
    for (const SavedToolValues<double>& row : savedAmounts)
        store.*row.stored = encodeToolValues(memory.*row.memory);
    QMap<QString, QList<double>> offsets;
    for (auto [tool, offset] : memory.toolShadowOffset.asKeyValueRange())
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
    return store;
}

void AnnotationStyleState::show(const NebrikAnnotation::AnnotationElement& element)
{
    using Case = NebrikAnnotation::AnnotationKindCase;
    const NebrikAnnotation::AnnotationStyle& style = element.style;
    setStrokeColor(style.strokeColor);
    setLineWidth(style.lineWidth);
    setDashed(style.dashed);
    setShadowEnabled(style.shadow);
    switch (element.kind.kindCase()) {
    case Case::text:
    case Case::stepBadge:
        setElementOpacity(style.opacity);
        setTextFontSize(style.fontSize);
        setOutlineEnabled(style.textOutline);
        break;
    case Case::arrow:
    case Case::line:
        setElementOpacity(style.opacity);
        setOutlineEnabled(style.outline);
        break;
    case Case::rectangle:
    case Case::ellipse:
        setElementOpacity(style.opacity);
        setFillEnabled(style.fillColor.has_value());
        break;
    case Case::freehand:
    case Case::highlighter: setElementOpacity(style.opacity); break;
    case Case::mosaic:
        setOutlineEnabled(style.textOutline);
        setMosaicBlockSize(style.mosaicBlockSize);
        break;
    case Case::blur:
        setOutlineEnabled(style.textOutline);
        setBlurRadius(style.blurRadius);
        break;
    case Case::magnifier:
        setOutlineEnabled(style.textOutline);
        setMagnifierZoom(style.magnifierZoom.value_or(4));
        break;
    case Case::spotlight:
        setOutlineEnabled(style.textOutline);
        setSpotlightVeilOpacity(style.fillColor ? style.fillColor->alpha : defaultSpotlightVeilOpacity);
        break;
    case Case::watermark:
        setTextFontSize(style.fontSize);
        setWatermarkAngle(style.watermarkAngle);
        setWatermarkSpacing(style.watermarkSpacing);
        setWatermarkOpacity(style.opacity);
        break;
    case Case::image:
    case Case::translatedText: break;
    }
}

}  // namespace NebrikShared
