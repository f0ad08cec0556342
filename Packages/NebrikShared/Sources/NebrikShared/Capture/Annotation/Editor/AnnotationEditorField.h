#pragma once
// The values the annotation editor publishes, named by its `changed` signal.
#include <cstdint>

namespace NebrikShared {

enum class AnnotationEditorField : std::uint8_t {
    document,
    tool,
    toolbarPlacedAbove,
    ocrMode,
    ocrState,
    translateMode,
    translateState,
    translateElapsedSeconds,
    translateProviderID,
    dictionary,
    lastTranslationPair,
    strokeColor,
    lineWidth,
    mosaicBlockSize,
    blurRadius,
    magnifierZoom,
    dashed,
    shadowEnabled,
    outlineEnabled,
    fillEnabled,
    textFontSize,
    watermarkAngle,
    watermarkOpacity,
    watermarkSpacing,
    spotlightVeilOpacity,
    elementOpacity,
    selectedID,
    coSelectedIDs,
    canUndo,
    canRedo,
    // No value of its own: the document, the selection or the element being
    // drawn changed, and the canvas redraws.
    canvas,
};

}  // namespace NebrikShared
