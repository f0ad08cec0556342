#pragma once
// The harness's armedBar mode: the bar that sets up a recording, shown in a
// window of the harness beside a rectangle, as the region overlay will show
// it. Its callbacks and value menus become event lines.
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace NebrikShared {
class AnnotationTooltip;
class RecordingArmedModel;
}  // namespace NebrikShared

namespace CaptureHarness {

class ArmedBarMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        std::function<void(const QString& id, const QString& kind, QJsonObject fields)> result;
    };
    explicit ArmedBarMode(Host host, QObject* parent = nullptr);
    ~ArmedBarMode() override;

    bool isShowing() const { return !m_id.isEmpty(); }
    void show(const QString& id, const QRect& rect);
    // Ends with a `region` result.
    void stop();
    // Ends without a result (the harness reports `cancelled`).
    void cancel();

private:
    void close();
    void finish(const QString& kind, QJsonObject fields);
    QJsonObject controls() const;

    Host m_host;
    QString m_id;
    QRect m_rect;
    std::unique_ptr<NebrikShared::AnnotationTooltip> m_tooltip;
    std::shared_ptr<NebrikShared::RecordingArmedModel> m_model;
    QPointer<QWidget> m_window;
    QPoint m_dragOrigin;
};

}  // namespace CaptureHarness
