#pragma once
// The camera bubble as the camera scenarios drive it: the capture harness with
// the synthetic test card, the bubble's window and the stored defaults.
#include "CaptureHarnessProcess.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace CameraScenario {

using namespace CaptureScenario;

// The region of the scenarios, in root pixels, and the bubble's box in it at
// the bottom-right corner (relative (1, 0)): 16 px in from the corner.
inline const QRect region(200, 150, 800, 600);
inline const QRect bubbleBox(804, 554, 180, 180);

class CameraHarness {
public:
    explicit CameraHarness(const QStringList& arguments = {})
    {
        harness.start(QStringList{QStringLiteral("--default"), QStringLiteral("recordingCameraEnabled=true")} +
                      arguments);
        ready = harness.waitForEvent(QStringLiteral("ready")).has_value();
    }
    // Starts the camera mode over the scenarios' region; the first `camera` line.
    std::optional<QJsonObject> show(const QRect& rect = region)
    {
        const int from = harness.lineCount();
        const Call call = callHarness(QStringLiteral("Start"),
                                      {QStringLiteral("camera"), QStringLiteral("{'rect': <[%1, %2, %3, %4]>}")
                                                                     .arg(rect.x())
                                                                     .arg(rect.y())
                                                                     .arg(rect.width())
                                                                     .arg(rect.height())});
        if (!call.ok)
            return std::nullopt;
        return harness.waitForEvent(QStringLiteral("camera"), {}, from);
    }
    // The stored defaults (the standard defaults file, whatever the product).
    QJsonObject defaults() const
    {
        return QJsonDocument::fromJson(
                   TestSupport::readFile(home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json")))
            .object();
    }
    bool waitForDefault(const QString& key, const std::function<bool(const QJsonValue&)>& accept) const
    {
        return TestSupport::waitUntil([&] { return accept(defaults().value(key)); }, timeoutMs);
    }
    QString logText() const
    {
        return QString::fromUtf8(TestSupport::readFile(
            home.stateHome() + QStringLiteral("/app.nebrik.zelvar/Logs/screenshot-diagnostics.log")));
    }

    TestSupport::ScopedHome home;
    Harness harness{home};
    bool ready = false;
};

inline std::optional<QRect> bubbleGeometry()
{
    return windowGeometry({QStringLiteral("-name"), QStringLiteral("camera bubble")});
}

// Waits for the bubble's window to have the geometry.
inline bool waitForBubble(const QRect& geometry)
{
    return TestSupport::waitUntil([&] { return bubbleGeometry() == geometry; }, timeoutMs);
}

inline QImage grab(const QString& folder, const QString& name)
{
    return QImage(grabRoot(folder, name));
}

// Waits until a grab of the screen satisfies the predicate; the last grab.
inline QImage waitForScreen(const QString& folder, const std::function<bool(const QImage&)>& accept)
{
    QImage last;
    TestSupport::waitUntil(
        [&] {
            last = grab(folder, QStringLiteral("screen.png"));
            return !last.isNull() && accept(last);
        },
        timeoutMs);
    return last;
}

inline bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

}  // namespace CameraScenario
