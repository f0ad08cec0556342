#pragma once
// The harness's presentation modes, playing the presentation controller's part
// until there is one: `magnifier` runs the lens, `presentationFrame` shows or
// hides a screen's frame.
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace NebrikShared {
class PresentationFrameIndicator;
class PresentationMagnifier;
}  // namespace NebrikShared

namespace CaptureHarness {

class PresentationMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        std::function<void(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)> result;
    };
    explicit PresentationMode(Host host, QObject* parent = nullptr);
    ~PresentationMode() override;

    // Each checks its options with an empty id, and starts otherwise.
    bool magnifier(const QString& id, const QVariantMap& options, QString& error);
    bool frame(const QString& id, const QVariantMap& options, QString& error);
    // Ends the toolbar and the lens with their results; takes the frames down.
    void stop();
    // The same without results (the harness reports `cancelled`).
    void cancel();

private:
    void stopMagnifier(bool withResult);

    Host m_host;
    QString m_magnifierId;
    std::unique_ptr<NebrikShared::PresentationMagnifier> m_magnifier;
    QHash<int, QPointer<NebrikShared::PresentationFrameIndicator>> m_frames;
};

}  // namespace CaptureHarness
