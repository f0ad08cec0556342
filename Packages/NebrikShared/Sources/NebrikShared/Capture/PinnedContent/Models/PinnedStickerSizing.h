#pragma once
// How a sticker's window is sized, set by its window controller for the
// payload's kind; three independent settings. The smallest window a free edge
// resize leaves; whether an image may zoom further than its texture allows by
// showing only a part of itself (still single-frame images); whether the size
// follows image geometry (images, GIFs, videos), so that restoring ignores a
// stored frame size.
#include <QSizeF>

namespace NebrikShared {

struct PinnedStickerSizing {
    QSizeF minimumResizeSize{160, 90};
    bool supportsViewportZoom = false;
    bool isImageGeometry = false;
};

}  // namespace NebrikShared
