#pragma once
// What a capture card shows and offers for one delivery: its picture, title and
// the actions that fit the capture (copy, edit, pin, show in the file manager,
// delete, open), and, once a screenshot's text is recognised, copy-text and
// translate. The copy, edit, pin and translate actions hold the coordinator
// through a QPointer and do nothing once it is gone; the others work on their
// own. Main thread.
#include "NebrikShared/Capture/CapturePorts.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

class CaptureCoordinator;

struct CaptureCardEntry {
    enum class Kind { image, video, audio };
    Kind kind = Kind::image;
    QImage image;
    std::optional<QString> filePath;
    QString title;
    QList<float> waveform;
    double duration = 0;
    // The delivered PNG (image deliveries only); what copy puts on the clipboard.
    std::optional<QByteArray> png;
    std::function<void()> onCopy;
    std::function<void()> onEdit;
    std::function<void()> onPin;
    std::function<void()> onReveal;
    std::function<void()> onDelete;
    std::function<void()> onCopyText;
    std::function<void()> onTranslate;
    std::function<void()> onOpen;
};

namespace CaptureCardItems {

// The largest pixel count a card recognises text on.
inline constexpr qint64 ocrPixelCeiling = 30'000'000;
// The longer side of a video card's first frame.
inline constexpr int videoFrameMaxPixel = 512;

// The entry for a delivery; none when no picture can be made of it. `dismiss`
// takes the card away.
std::optional<CaptureCardEntry> makeEntry(CaptureCoordinator& coordinator, const CapturePorts::Delivery& delivery,
                                          std::function<void()> dismiss);
bool isWorthRecognizing(const QImage& image);
// The entry with copy-text (the text trimmed) and, when translation is
// available and the card can edit, translate; none when the text is blank.
std::optional<CaptureCardEntry> addingRecognizedText(CaptureCoordinator& coordinator, const CaptureCardEntry& entry,
                                                     const QString& text, std::function<void()> dismiss);
// Whether a card may hand the file to its default application: a regular file,
// not executable, and no desktop entry (which would run what it names).
bool mayOpen(const QString& path);

}  // namespace CaptureCardItems

}  // namespace NebrikShared
