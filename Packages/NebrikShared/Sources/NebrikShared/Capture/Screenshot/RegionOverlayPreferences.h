#pragma once
// The region overlay's stored preferences as typed reads and writes: the
// loupe's zoom, the last region, the "Snap to Elements" switch and whether the
// hint panel is hidden. The overlay's maker hands them in, so the overlay
// names no key of the store. Main thread (the store guards itself).
#include <QRectF>
#include <QString>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class RegionOverlayPreferences {
public:
    static inline const QString loupeZoomKey = QStringLiteral("screenshot.loupeZoom");

    explicit RegionOverlayPreferences(Platform::UserDefaults& defaults) : m_defaults(defaults) {}

    // As stored; none when nothing, or no number, is.
    std::optional<double> loupeZoom() const;
    void setLoupeZoom(double zoom);
    // The last region on the display with that frame, in its view points.
    std::optional<QRectF> lastRegion(const QRectF& displayFrame) const;
    bool snapsToElements() const;
    bool hintsHidden() const;
    void toggleHintsHidden();

private:
    Platform::UserDefaults& m_defaults;
};

}  // namespace NebrikShared
