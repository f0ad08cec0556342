#pragma once
// Whether a finished screenshot gets a drop shadow before it is copied or
// saved, and the drawing of it: the user's switch ("screenshotDropShadow",
// off until set), the rule, and the scale to draw at. Pure functions over the
// given defaults and screens; main thread for the defaults.
#include "NebrikShared/Capture/Annotation/AnnotationAction.h"
#include "Platform/Geometry/ScreenList.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikAnnotation {
class PixelBufferPool;
}

namespace NebrikShared::ScreenshotDropShadow {

inline constexpr const char* defaultsKey = "screenshotDropShadow";

bool isEnabled(const Platform::UserDefaults& defaults);
void setEnabled(bool enabled, Platform::UserDefaults& defaults);
// Only a fresh capture that is copied or saved, with the switch on; a pinned
// picture never gets one.
bool applies(AnnotationAction action, bool enabled, bool freshCapture);
// The PNG of the picture with the shadow around it, drawn on `image` (what
// `png` holds) when it is at hand, else on `png` decoded; none when the data is
// no picture. Any thread.
std::optional<QByteArray> decorate(const QByteArray& png, const QImage& image, double scale,
                                   NebrikAnnotation::PixelBufferPool& pool);
// The scale of the first screen the capture touches (global points, y up),
// else of the main (first) screen, else 2.
double backingScale(const std::optional<QRectF>& captureRect, const QList<Platform::ScreenInfo>& screens);

}  // namespace NebrikShared::ScreenshotDropShadow
