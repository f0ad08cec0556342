#include "NebrikShared/Capture/Recording/RecordingOverlays.h"

namespace NebrikShared {

QList<uint32_t> RecordingOverlays::whitelist() const
{
    QList<uint32_t> ids = drawingLayer;
    if (effectsLayer)
        ids.append(*effectsLayer);
    if (cameraBubble)
        ids.append(*cameraBubble);
    ids.append(presentation);
    return ids;
}

}  // namespace NebrikShared
