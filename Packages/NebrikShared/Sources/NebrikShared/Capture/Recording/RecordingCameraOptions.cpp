#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"

#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

QString key(const char* prefix, const QString& raw)
{
    return QLatin1String(prefix) + raw;
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

QString titleKey(RecordingCameraShape shape)
{
    return key("record.camera.shape.", toRaw(shape));
}
QString titleKey(RecordingCameraSizePreset preset)
{
    static const char* const names[] = {"small", "medium", "large"};
    return key("record.camera.size.", QLatin1String(names[int(preset)]));
}
QString titleKey(RecordingCameraBackground background)
{
    return key("record.camera.background.", toRaw(background));
}
QString titleKey(RecordingCameraQuality quality)
{
    return key("record.camera.quality.", toRaw(quality));
}
QString titleKey(RecordingCameraBorder border)
{
    return key("record.camera.border.", toRaw(border));
}
QString titleKey(RecordingCameraCorner corner)
{
    static const char* const names[] = {"topLeft", "topRight", "bottomLeft", "bottomRight"};
    return key("record.camera.corner.", QLatin1String(names[int(corner)]));
}

double aspectRatio(RecordingCameraShape shape)
{
    switch (shape) {
    case RecordingCameraShape::wide: return 0.5625;
    case RecordingCameraShape::classic: return 0.75;
    case RecordingCameraShape::circle:
    case RecordingCameraShape::square: break;
    }
    return 1.0;
}

double cornerRadius(RecordingCameraShape shape, QSizeF content)
{
    const double m = std::min(content.width(), content.height());
    return shape == RecordingCameraShape::circle ? m * 0.5 : std::min(m * 0.25, 14.0);
}

double points(RecordingCameraSizePreset preset)
{
    return double(toRaw(preset));
}

std::optional<RecordingCameraSizePreset> RecordingCameraSizePresets::matching(double points)
{
    if (!std::isfinite(points) || std::abs(points) > 1e9)
        return std::nullopt;
    return fromRaw<RecordingCameraSizePreset>(qint64(std::round(points)));
}

RecordingCameraSizePreset RecordingCameraSizePresets::automatic(QSizeF region)
{
    const double m = std::min(region.width(), region.height());
    if (m < 500)
        return RecordingCameraSizePreset::small;
    if (m < 1000)
        return RecordingCameraSizePreset::medium;
    return RecordingCameraSizePreset::large;
}

bool needsSegmentation(RecordingCameraBackground background)
{
    return background != RecordingCameraBackground::none;
}

double width(RecordingCameraBorder border)
{
    return border == RecordingCameraBorder::none ? 0 : 3;
}

std::optional<QColor> color(RecordingCameraBorder border)
{
    switch (border) {
    case RecordingCameraBorder::none: return std::nullopt;
    case RecordingCameraBorder::white: {
        QColor white(Qt::white);
        white.setAlphaF(0.92f);
        return white;
    }
    case RecordingCameraBorder::accent: break;
    }
    // The desktop's accent as Qt's palette carries it, read anew each time.
    return QGuiApplication::palette().color(QPalette::Highlight);
}

QPointF relativePosition(RecordingCameraCorner corner)
{
    switch (corner) {
    case RecordingCameraCorner::topLeft: return {0, 1};
    case RecordingCameraCorner::topRight: return {1, 1};
    case RecordingCameraCorner::bottomLeft: return {0, 0};
    case RecordingCameraCorner::bottomRight: break;
    }
    return {1, 0};
}

const QList<double> RecordingCameraOptions::zoomPresets{1.0, 1.25, 1.5, 2.0, 2.5};

RecordingCameraOptions RecordingCameraOptions::stored(const AppSettings& settings,
                                                      const RecordingCameraPreferences& preferences)
{
    RecordingCameraOptions options;
    options.enabled = settings.recordingCameraEnabled;
    options.deviceID = settings.recordingCameraDeviceID;
    options.size = double(settings.recordingCameraSize);
    options.shape = settings.recordingCameraShape;
    options.mirrored = settings.recordingCameraMirrored;
    const RecordingCameraPreferences::Framing framing = preferences.framing(settings.recordingCameraDeviceID);
    options.zoom = framing.zoom;
    options.pan = framing.pan;
    options.background = settings.recordingCameraBackground;
    options.border = preferences.border();
    options.shadow = preferences.shadow();
    options.centerStage = preferences.centerStage();
    options.quality = settings.recordingCameraQuality;
    return options;
}

double RecordingCameraOptions::resolvedSize(QSizeF region) const
{
    return size > 0 ? size : points(RecordingCameraSizePresets::automatic(region));
}

RecordingCameraQuality RecordingCameraOptions::effectiveQuality() const
{
    return zoom > 1 ? RecordingCameraQuality::hd1080 : quality;
}

QString RecordingCameraPreferences::framingKey(const std::optional<QString>& deviceID, const QString& part)
{
    return QStringLiteral("recording.camera.framing.") + deviceID.value_or(QStringLiteral("systemDefault")) + u'.' +
           part;
}

RecordingCameraPreferences RecordingCameraPreferences::standard()
{
    return RecordingCameraPreferences(Platform::UserDefaults::standard());
}

RecordingCameraBorder RecordingCameraPreferences::border() const
{
    const QString raw = defaults->string(borderKey).value_or(QString());
    if (raw == QLatin1String("none"))
        return RecordingCameraBorder::none;
    if (raw == QLatin1String("accent"))
        return RecordingCameraBorder::accent;
    return RecordingCameraBorder::white;
}

void RecordingCameraPreferences::setBorder(RecordingCameraBorder border) const
{
    defaults->set(borderKey, toRaw(border));
}

bool RecordingCameraPreferences::shadow() const
{
    const QVariant stored = defaults->object(shadowKey);
    if (stored.metaType() != QMetaType::fromType<bool>())
        return true;
    return stored.toBool();
}

void RecordingCameraPreferences::setShadow(bool shadow) const
{
    defaults->set(shadowKey, shadow);
}

bool RecordingCameraPreferences::centerStage() const
{
    return defaults->boolValue(centerStageKey);
}

void RecordingCameraPreferences::setCenterStage(bool centerStage) const
{
    defaults->set(centerStageKey, centerStage);
}

QPointF RecordingCameraPreferences::position() const
{
    if (!defaults->object(relativeXKey).isValid())
        return {1, 0};
    const double x = defaults->doubleValue(relativeXKey);
    const double y = defaults->doubleValue(relativeYKey);
    if (!std::isfinite(x) || !std::isfinite(y))
        return {1, 0};
    return {x, y};
}

void RecordingCameraPreferences::setPosition(QPointF position) const
{
    defaults->set(relativeXKey, position.x());
    defaults->set(relativeYKey, position.y());
}

RecordingCameraPreferences::Framing RecordingCameraPreferences::framing(const std::optional<QString>& deviceID) const
{
    const QString zoomKey = framingKey(deviceID, QStringLiteral("zoom"));
    if (!defaults->object(zoomKey).isValid())
        return {};
    const double zoom = finiteOr(defaults->doubleValue(zoomKey), 1);
    const double panX = finiteOr(defaults->doubleValue(framingKey(deviceID, QStringLiteral("panX"))), 0);
    const double panY = finiteOr(defaults->doubleValue(framingKey(deviceID, QStringLiteral("panY"))), 0);
    return {std::clamp(zoom, 1.0, RecordingCameraOptions::maximumZoom),
            QPointF(std::clamp(panX, -1.0, 1.0), std::clamp(panY, -1.0, 1.0))};
}

void RecordingCameraPreferences::setFraming(const Framing& framing, const std::optional<QString>& deviceID) const
{
    defaults->set(framingKey(deviceID, QStringLiteral("zoom")), framing.zoom);
    defaults->set(framingKey(deviceID, QStringLiteral("panX")), framing.pan.x());
    defaults->set(framingKey(deviceID, QStringLiteral("panY")), framing.pan.y());
}

}  // namespace NebrikShared
