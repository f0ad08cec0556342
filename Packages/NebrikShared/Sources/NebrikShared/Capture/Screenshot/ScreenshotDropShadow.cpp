#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"

#include "NebrikAnnotation/DropShadowDecorator.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared::ScreenshotDropShadow {

bool isEnabled(const Platform::UserDefaults& defaults)
{
    return defaults.boolValue(QLatin1String(defaultsKey));
}

void setEnabled(bool enabled, Platform::UserDefaults& defaults)
{
    defaults.set(QLatin1String(defaultsKey), enabled);
}

bool applies(AnnotationAction action, bool enabled, bool freshCapture)
{
    return enabled && freshCapture && (action == AnnotationAction::copy || action == AnnotationAction::save);
}

std::optional<QByteArray> decorate(const QByteArray& png, const QImage& image, double scale,
                                   NebrikAnnotation::PixelBufferPool& pool)
{
    using NebrikAnnotation::DropShadowDecorator::Style;
    if (image.isNull())
        return NebrikAnnotation::DropShadowDecorator::decoratePNG(png, scale, Style::screenshot(), pool);
    return NebrikAnnotation::DropShadowDecorator::decorateToPNG(image, scale, Style::screenshot(), pool);
}

double backingScale(const std::optional<QRectF>& captureRect, const QList<Platform::ScreenInfo>& screens)
{
    if (captureRect)
        for (const Platform::ScreenInfo& screen : screens)
            if (screen.frame.intersects(*captureRect))
                return screen.backingScaleFactor;
    return screens.isEmpty() ? 2.0 : screens.first().backingScaleFactor;
}

}  // namespace NebrikShared::ScreenshotDropShadow
