#pragma once
// How the camera bubble looks and which camera it shows: the small camera
// enumerations, the options record that the controller, the renderer and the
// bubble all read, and the accessors of the camera's own "recording.camera."
// user-defaults keys (border, shadow, Center Stage, position, per-camera framing).
//
// Geometry is in the model's convention: points, y up. Stored numbers that are
// not finite read as the key's default before any arithmetic. Pure values; the
// preferences cache nothing, so a write is seen by the next read of any holder.
#include "NebrikShared/Capture/Recording/RecordingCameraBackground.h"
#include "NebrikShared/Capture/Recording/RecordingCameraQuality.h"
#include "NebrikShared/Capture/Recording/RecordingCameraShape.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

struct AppSettings;

enum class RecordingCameraSizePreset : std::uint8_t { small, medium, large };
RawNumbers<120, 160, 220> rawValues(RecordingCameraSizePreset);

enum class RecordingCameraBorder : std::uint8_t { none, white, accent };
RawTexts<u"none", u"white", u"accent"> rawValues(RecordingCameraBorder);

enum class RecordingCameraCorner : std::uint8_t { topLeft, topRight, bottomLeft, bottomRight };
RawNumbers<1, 2, 3, 4> rawValues(RecordingCameraCorner);

QString titleKey(RecordingCameraShape shape);
QString titleKey(RecordingCameraSizePreset preset);
QString titleKey(RecordingCameraBackground background);
QString titleKey(RecordingCameraQuality quality);
QString titleKey(RecordingCameraBorder border);
QString titleKey(RecordingCameraCorner corner);
// L(titleKey(value)), looked up at the call.
template <typename E>
QString title(E value)
{
    return L(titleKey(value));
}

// Height for a width of 1.
double aspectRatio(RecordingCameraShape shape);
// Half the smaller side for a circle; otherwise a quarter of it, at most 14.
double cornerRadius(RecordingCameraShape shape, QSizeF content);

double points(RecordingCameraSizePreset preset);
namespace RecordingCameraSizePresets {
// The preset whose side is the given one rounded (halves away from zero).
std::optional<RecordingCameraSizePreset> matching(double points);
// By the region's smaller side: below 500 small, below 1000 medium, else large.
RecordingCameraSizePreset automatic(QSizeF region);
}  // namespace RecordingCameraSizePresets

bool needsSegmentation(RecordingCameraBackground background);

double width(RecordingCameraBorder border);
// White at alpha 0.92, the desktop's accent (read at each call), or none.
std::optional<QColor> color(RecordingCameraBorder border);

QPointF relativePosition(RecordingCameraCorner corner);

struct RecordingCameraPreferences;

struct RecordingCameraOptions {
    static constexpr double automaticSize = 0;
    static constexpr double maximumZoom = 2.5;
    static const QList<double> zoomPresets;

    bool enabled = false;
    std::optional<QString> deviceID;
    // The wanted width in points; 0 or less: automatic.
    double size = automaticSize;
    RecordingCameraShape shape = RecordingCameraShape::circle;
    bool mirrored = false;
    double zoom = 1;
    QPointF pan;
    RecordingCameraBackground background = RecordingCameraBackground::none;
    RecordingCameraBorder border = RecordingCameraBorder::white;
    bool shadow = true;
    bool centerStage = false;
    RecordingCameraQuality quality = RecordingCameraQuality::hd720;

    // The options as stored: the settings record's camera fields, the
    // preferences' border, shadow and Center Stage, and the stored camera's framing.
    static RecordingCameraOptions stored(const AppSettings& settings, const RecordingCameraPreferences& preferences);

    bool sizeIsAutomatic() const { return size <= 0; }
    double resolvedSize(QSizeF region) const;
    // A zoomed picture is a crop, so the camera opens at the larger size.
    RecordingCameraQuality effectiveQuality() const;
    bool drawsChrome() const { return background != RecordingCameraBackground::remove; }

    friend bool operator==(const RecordingCameraOptions&, const RecordingCameraOptions&) = default;
};

struct RecordingCameraPreferences {
    struct Framing {
        double zoom = 1;
        QPointF pan;
        friend bool operator==(const Framing&, const Framing&) = default;
    };

    static inline const QString borderKey = QStringLiteral("recording.camera.border");
    static inline const QString shadowKey = QStringLiteral("recording.camera.shadow");
    static inline const QString centerStageKey = QStringLiteral("recording.camera.centerStage");
    static inline const QString relativeXKey = QStringLiteral("recording.camera.relativeX");
    static inline const QString relativeYKey = QStringLiteral("recording.camera.relativeY");
    // "recording.camera.framing.<id or systemDefault>.<part>", the id unchanged.
    static QString framingKey(const std::optional<QString>& deviceID, const QString& part);

    explicit RecordingCameraPreferences(Platform::UserDefaults& defaults) : defaults(&defaults) {}
    // Over the standard user defaults.
    static RecordingCameraPreferences standard();

    // "none" and "accent" as stored, anything else white.
    RecordingCameraBorder border() const;
    void setBorder(RecordingCameraBorder border) const;
    // True unless a Boolean false is stored.
    bool shadow() const;
    void setShadow(bool shadow) const;
    bool centerStage() const;
    void setCenterStage(bool centerStage) const;
    // (1, 0) without relativeX; not clamped here.
    QPointF position() const;
    void setPosition(QPointF position) const;
    // Zoom clamped to 1…2.5 and pan to −1…1; the defaults without a zoom key.
    Framing framing(const std::optional<QString>& deviceID) const;
    // Written unchanged.
    void setFraming(const Framing& framing, const std::optional<QString>& deviceID) const;

    Platform::UserDefaults* defaults;
};

}  // namespace NebrikShared
