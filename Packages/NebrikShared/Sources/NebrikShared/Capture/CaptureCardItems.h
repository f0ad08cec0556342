#pragma once
// What a capture card shows and offers for one delivery: its picture, title and
// the actions that fit the capture (copy, edit, pin, show in the file manager,
// delete, open), and, once a screenshot's text is recognised, copy-text and
// translate. The copy, edit, pin and translate actions hold the coordinator
// through a QPointer and do nothing once it is gone; the others work on their
// own. Main thread.
#include "NebrikShared/Capture/CaptureCard/CaptureCardModel.h"
#include "NebrikShared/Capture/CaptureDelivery.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

class CaptureCoordinator;

namespace CaptureCardItems {

// The largest pixel count a card recognises text on.
inline constexpr qint64 ocrPixelCeiling = 30'000'000;
// The longer side of a video card's first frame.
inline constexpr int videoFrameMaxPixel = 512;

// The item for a delivery; none when no picture can be made of a screenshot or
// an image file. A movie whose first frame cannot be read gets a card without
// a picture and without pin. `dismiss` takes the card away.
std::optional<CaptureCardItem> makeItem(CaptureCoordinator& coordinator, const CaptureDelivery& delivery,
                                        std::function<void()> dismiss);
bool isWorthRecognizing(const QImage& image);
// The item with copy-text (the text trimmed) and, when translation is
// available and the card can edit, translate; none when the text is blank.
std::optional<CaptureCardItem> addingRecognizedText(CaptureCoordinator& coordinator, const CaptureCardItem& item,
                                                    const QString& text, std::function<void()> dismiss);

}  // namespace CaptureCardItems

}  // namespace NebrikShared
