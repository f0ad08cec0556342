#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageChromeButtonAppearance.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

// Guards the conversion: the values come from sliders, which never pass
// anything unusual, but a NaN must not become an arbitrary integer.
long long nearest(double value)
{
    if (!std::isfinite(value))
        return 0;
    return std::llround(std::clamp(value, -1.0e15, 1.0e15));
}

}  // namespace

QString PinnedImageChromeButtonAppearance::opacityPercentText(double opacity)
{
    return QString::number(nearest(opacity * 100)) + u'%';
}

QString PinnedImageChromeButtonAppearance::fontSizeText(double size)
{
    return QString::number(nearest(size)) + QStringLiteral("px");
}

}  // namespace NebrikShared
