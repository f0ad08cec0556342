#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"

#include "NebrikShared/Capture/Screenshot/RegionLastRegion.h"
#include "NebrikShared/Capture/Screenshot/RegionSnapCandidates.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPlacement.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPresenter.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QVariant>

namespace NebrikShared {

std::optional<double> RegionOverlayPreferences::loupeZoom() const
{
    const QVariant v = m_defaults.object(loupeZoomKey);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

void RegionOverlayPreferences::setLoupeZoom(double zoom)
{
    m_defaults.set(loupeZoomKey, zoom);
}

std::optional<QRectF> RegionOverlayPreferences::lastRegion(const QRectF& displayFrame) const
{
    return RegionLastRegion::local(m_defaults, displayFrame);
}

bool RegionOverlayPreferences::snapsToElements() const
{
    return RegionSnapCandidates::switchedOn(m_defaults);
}

bool RegionOverlayPreferences::hintsHidden() const
{
    return m_defaults.boolValue(ScreenshotHintPlacement::hiddenKey);
}

void RegionOverlayPreferences::toggleHintsHidden()
{
    ScreenshotHintPresenter::toggleHidden(m_defaults);
}

}  // namespace NebrikShared
