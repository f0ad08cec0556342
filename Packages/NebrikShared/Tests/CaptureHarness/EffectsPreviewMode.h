#pragma once
// The harness's effectsPreview mode: the recording effects' armed preview
// over a rectangle, as the region overlay shows it before a recording starts
// (the switched-on effects but the key display). The first start shows it
// and runs until Stop(); a later one moves it there (`rect`) or, with
// `refresh`, reloads the switches, which ends the preview when none is on,
// and finishes at once. Each change is an `effectsPreview` line.
#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

namespace CaptureHarness {

class EffectsPreviewMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        std::function<void(const QString& id, const QString& kind, QJsonObject fields)> result;
    };
    explicit EffectsPreviewMode(Host host, QObject* parent = nullptr);
    ~EffectsPreviewMode() override;

    // `rect` in root pixels.
    void start(const QString& id, const QRect& rect, bool refresh);
    bool isShowing() const { return !m_id.isEmpty(); }
    // Ends the preview: a `region` result with the last rectangle.
    void stop();
    // Ends the preview without a result.
    void cancel();

private:
    void reportState(const QString& id);

    Host m_host;
    QString m_id;
    QRect m_rect;
};

}  // namespace CaptureHarness
