#pragma once
// The program's own windows that a running recording keeps in its picture
// (every other window of the program's is left out): the drawing layer, the
// effects layer, the camera bubble and the presentation overlays. The host
// hands the whole list to the engine whenever one of them appears or goes,
// since the engine takes each list in place of the last. Pure values.
#include <QList>
#include <cstdint>
#include <optional>

namespace NebrikShared {

struct RecordingOverlays {
    // One window per screen the drawing layer spans.
    QList<uint32_t> drawingLayer;
    std::optional<uint32_t> effectsLayer;
    std::optional<uint32_t> cameraBubble;
    QList<uint32_t> presentation;

    // The windows to admit, in that order; empty when there is none (the
    // engine is then not asked again).
    QList<uint32_t> whitelist() const;
};

}  // namespace NebrikShared
