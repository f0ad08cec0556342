#pragma once
// The coordinator's audio recording bound to the toolkit's audio controller.
// Main thread.
#include "NebrikShared/Capture/CapturePorts.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class AudioRecordingController;
class AudioRecordingHUD;

namespace CaptureBindings {

class AudioRecording final : public QObject, public CapturePorts::AudioRecordingController {
    Q_OBJECT
public:
    // The discard question stands beside `hud`'s bar while it shows; none:
    // it is placed on its own.
    explicit AudioRecording(NebrikShared::AudioRecordingController& controller,
                            NebrikShared::AudioRecordingHUD* hud = nullptr)
        : m_controller(controller), m_hud(hud)
    {}
    ~AudioRecording() override;
    CapturePorts::AudioState state() const override;
    void start(const AppSettings& settings) override;
    void stop(CapturePorts::AudioEnding ending) override;
    void togglePause() override;
    void confirmDiscard(std::function<void()> then) override;
    std::optional<CapturePorts::FinishedAudio> lastFinished() const override;
    void setCallbacks(Callbacks callbacks) override;

Q_SIGNALS:
    // A finished file, just before the coordinator has it.
    void delivering(const QString& file);
    // The person confirmed the discard question; after its continuation.
    void discardConfirmed();

private:
    NebrikShared::AudioRecordingController& m_controller;
    NebrikShared::AudioRecordingHUD* m_hud;
    // Holds the connections to the controller's signals; replaced with the callbacks.
    std::unique_ptr<QObject> m_listening;
};

}  // namespace CaptureBindings

}  // namespace NebrikShared
