#include "NebrikCore/Models/CapturedClip.h"

namespace NebrikCore {

size_t qHash(const CapturedClip& clip, size_t seed)
{
    seed = qHashMulti(seed, int(clip.kind), int(clip.subkind), clip.representations, clip.plainText.has_value(),
                      clip.plainText.value_or(QString()), clip.preview, clip.contentHash);
    return qHashMulti(seed, clip.source.has_value(), clip.source ? qHash(*clip.source) : 0,
                      clip.thumbnailPNG.has_value(), clip.thumbnailPNG.value_or(QByteArray()), clip.totalBytes,
                      clip.capturedAt);
}

}  // namespace NebrikCore
