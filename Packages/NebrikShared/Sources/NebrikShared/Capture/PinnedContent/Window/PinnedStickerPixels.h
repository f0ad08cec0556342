#pragma once
// How many pixels a picture sticker keeps. The window is sized and first drawn
// from the image as decoded; the sticker then keeps only as many pixels as a
// screen can show (twice its largest screen's side), reduced beside the main
// thread once it has first drawn or was put away unseen. A picture decoded with
// fewer pixels than the sticker now shows of it (a large board restores
// pictures past its budget at their frame's size) is decoded again from its
// bytes, at up to twice the size shown and within the limit. The encoded data
// stays whole.
//
// It reaches the sticker only through `Sticker`. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QImage>
#include <QObject>
#include <functional>

namespace Platform {
class ScreenList;
}  // namespace Platform

namespace NebrikShared {

class PinnedStickerPixels final : public QObject {
public:
    struct Sticker {
        // The longer side of the sticker as shown now, in device pixels.
        std::function<double()> shownPixels;
        // The payload's image was replaced by the same picture with fewer or more pixels.
        std::function<void()> imageReduced;
        std::function<void()> imageSharpened;
    };

    // The most device pixels a sticker keeps on the longer side of its image:
    // twice the longest side of the largest screen, enough to stay sharp on any
    // screen and when zoomed in twofold.
    static int imagePixelLimit(const Platform::ScreenList& screens);
    // The image reduced to that many pixels on its longer side, keeping its size
    // in points (its device-independent size); a smaller image as it is.
    static QImage limitedImage(const QImage& image, int longerSide);

    // `payload` is the sticker's own and outlives this.
    PinnedStickerPixels(PinnedContentPayload& payload, int pixelLimit, Sticker sticker);

    // Once per sticker.
    void keepOnlyShowablePixels();
    void keepEnoughPixels();
    // Whether the reduction is still to come: it runs, or it is needed and
    // the sticker is `shown` (its first drawing starts it). One put away
    // unseen before its reduction began waits for none.
    bool awaitsReduction(bool shown) const;

private:
    PinnedContentPayload& m_payload;
    int m_limit;
    Sticker m_sticker;
    bool m_reductionStarted = false;
    bool m_reducing = false;
    bool m_sharpening = false;
    // The longer side last asked of a sharper decode: only a larger one is tried again.
    int m_sharpenedTo = 0;
};

}  // namespace NebrikShared
