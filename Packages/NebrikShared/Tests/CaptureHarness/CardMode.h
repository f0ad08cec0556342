#pragma once
// The harness's output end: `deliver` and `deliverFile` hand a picture or a
// recording to the toolkit's sink (saved into the capture save folder on a
// worker, copied when asked); every delivery the sink announces is reported
// with what the harness expected of it, and the capture coordinator shows it
// on a card of this stack. The clipboard lives as long as the harness runs.
#include <QJsonObject>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {
class AnnotationTooltip;
struct CaptureDelivery;
struct CaptureCardItem;
class CaptureSaveSink;
class CaptureToolkit;
}  // namespace NebrikShared

namespace CaptureHarness {

class CardMode final : public QObject {
public:
    struct Reporting {
        std::function<void(const QString& event, QJsonObject fields)> report;
        // A result of a Start's id (its mode is finished).
        std::function<void(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)> result;
    };

    // Deliveries are carried out by the toolkit's sink, whose every
    // announcement is reported, and shown on the toolkit's cards, which are
    // made here so that each is reported too.
    CardMode(Reporting reporting, NebrikShared::AnnotationTooltip* tooltip, NebrikShared::CaptureToolkit& toolkit,
             QObject* parent = nullptr);
    ~CardMode() override;

    // With an empty id only the options are checked.
    bool deliver(const QString& id, const QVariantMap& options, QString& error);
    bool deliverFile(const QString& id, const QVariantMap& options, QString& error);
    // A finished picture of another mode (an annotated region): saved and/or
    // copied, its results carrying `extra` too, then shown on a card.
    void deliverPicture(const QString& id, const QString& mode, const QByteArray& png, bool copy, bool save,
                        std::optional<QRectF> rect, const QJsonObject& extra);

    // What the sink's next delivery belongs to, when another part hands it the
    // picture; its results carry `extra` and the delivered picture's size.
    void expect(const QString& id, const QString& mode, bool save, std::optional<QRectF> rect,
                const QJsonObject& extra = {});

    // The same for a picture of a mode that goes on running and has written
    // its own file: copied, not saved again, its lines leaving the mode running.
    void expectOngoing(const QString& id, const QString& mode, const QJsonObject& extra);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace CaptureHarness
