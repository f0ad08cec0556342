#pragma once
// What one capture card shows and offers, its fixed geometry, where a stack of
// cards stands in a screen corner, and the pure arithmetic that turns a
// pointer drag on a card into a dismissal swipe or a drag of its file.
//
// Geometry is in global points with the origin at the bottom left, y up; a
// rectangle's y() is its bottom edge. Velocities and offsets are signed
// horizontal values, positive to the right.
#include "NebrikShared/Capture/CaptureCard/CaptureCardCorner.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

struct CaptureCardItem {
    enum class Kind { image, video, audio };
    using Action = std::function<void()>;

    Kind kind = Kind::image;
    // The screenshot, a video's first frame, an image file's picture; null for audio.
    QImage image;
    // The capture's saved file (for audio, the recording); empty when not saved.
    std::optional<QString> filePath;
    QString title;
    // A line over the picture when there is something to know about it (a
    // scroll capture that may lack part of the page); empty for none.
    QString note;
    Action onCopy;
    Action onEdit;
    Action onPin;
    Action onReveal;
    Action onDelete;
    Action onCopyText;
    Action onTranslate;
    Action onOpen;
    QList<float> waveform;
    double duration = 0;

    // A copy offering copy-text and translate; the waveform and duration are
    // cleared (image items carry neither).
    CaptureCardItem addingCopyText(Action copyText, Action translate) const;
};

enum class CaptureCardDragMode { dismiss, file };

namespace CaptureCardMetrics {
inline constexpr QSizeF size{196, 138};
inline constexpr double screenInset = 20;
inline constexpr double cornerRadius = 14;
inline constexpr double stackSpacing = 10;
inline constexpr double actionButtonSide = 24;
inline constexpr double actionRowSpacing = 5;
inline constexpr double actionRowBottomInset = 9;
inline constexpr int maximumActionCount = 6;
inline constexpr double grabAreaHeight = 105;
inline constexpr double closeButtonSide = 22;

double actionRowWidth(int count);
// The places of `count` action buttons on a card of `card` size, in reading
// order and in the card's own coordinates (origin top left, y down). A row
// holds at most maximumActionCount; more buttons (an image whose text was
// read offers seven) wrap into rows of balanced length, the earlier rows
// above, each centred, the last one actionRowBottomInset above the bottom.
QList<QRectF> actionButtonFrames(int count, QSizeF card = size);
}  // namespace CaptureCardMetrics

// Whether a card may open its file with the default program: a regular file,
// not executable, and not a desktop entry (which would run a command).
bool canOpenCapturedFile(const QString& path);

// +24 for the right corners, −24 for the left ones.
double slideInDX(CaptureCardCorner corner);
// The sign of the way towards the near vertical screen edge.
double outwardX(CaptureCardCorner corner);
bool isTop(CaptureCardCorner corner);
// The bottom-left corner of a card of `size` in the corner of `rect`, `inset` from both edges.
QPointF cardOrigin(CaptureCardCorner corner, const QSizeF& size, const QRectF& rect, double inset);
// The first rectangle present, in the order given.
std::optional<QRectF> captureStackFrame(const std::optional<QRectF>& stackScreen, const std::optional<QRectF>& survivor,
                                        const std::optional<QRectF>& fallback);

namespace CaptureCardDrag {
inline constexpr double dismissDistance = 88;
inline constexpr double horizontalBias = 1.3;
inline constexpr double flingVelocity = 1000;
inline constexpr double flingMinimumTravel = 18;
inline constexpr double flingStaleness = 0.08;
inline constexpr double minimumDistance = 6;
inline constexpr double revertToFileMargin = 12;

// `translation` in y-up points (only its magnitudes and dx's sign matter).
CaptureCardDragMode mode(const QPointF& translation, CaptureCardCorner corner);
double opacity(double offset);
bool commits(double offset, double velocity, CaptureCardCorner corner);
double escapeDuration(double velocity);
double railOffset(double travel, CaptureCardCorner corner);
double releaseVelocity(double smoothed, double secondsSinceMotion);
bool revertsToFileDrag(double travel, CaptureCardCorner corner);
}  // namespace CaptureCardDrag

}  // namespace NebrikShared
