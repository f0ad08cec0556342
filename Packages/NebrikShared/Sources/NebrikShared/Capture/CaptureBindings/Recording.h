#pragma once
// The coordinator's screen recording bound to the toolkit's recording
// controller. Main thread.
#include "NebrikShared/Capture/CapturePorts.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace NebrikShared {

class RecordingController;

namespace CaptureBindings {

// The one writer of the controller's delivery and pin requests.
class Recording final : public QObject, public CapturePorts::RecordingController {
    Q_OBJECT
public:
    explicit Recording(NebrikShared::RecordingController& controller) : m_controller(controller) {}
    ~Recording() override;
    CapturePorts::RecordingState state() const override;
    void toggle() override;
    void togglePause() override;
    void beginFullScreen() override;
    void setCallbacks(Callbacks callbacks) override;
    // While on, a finished recording goes to the clipboard instead of the
    // coordinator's delivery (a pin is still asked for).
    void setDeliversToClipboard(bool toClipboard);
    bool deliversToClipboard() const { return m_toClipboard; }

Q_SIGNALS:
    // After a toggle the coordinator let through reached the controller (a
    // start opens its picker, a countdown ends, a recording stops).
    void toggled();

private:
    void applyDelivery();

    NebrikShared::RecordingController& m_controller;
    std::function<void(const QString& file)> m_deliver;
    bool m_toClipboard = false;
    // Holds the connections to the controller's signals; replaced with the callbacks.
    std::unique_ptr<QObject> m_listening;
};

}  // namespace CaptureBindings

}  // namespace NebrikShared
