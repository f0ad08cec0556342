#pragma once
// The recording side of the region sessions on this desktop: the armed bar
// over an options model stored in the user defaults, the camera controller's
// and the effects controller's armed stage, and recordings started on the
// recorder it was given (none: a start is only announced, and the camera
// preview handed to it ends). The capture toolkit holds the program's, over its own
// recording controller. Main thread.
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Capture/Recording/RecordingServices.h"

#include <QObject>
#include <QPointer>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class AnnotationTooltip;
class RecordingArmedBar;
class RecordingController;

class RecordingRegionHandOff final : public QObject, public RecordingHandOff, private RecordingArmedPreviewPort {
    Q_OBJECT
public:
    // The bars show their tips in `tooltip`; none: each bar has its own.
    RecordingRegionHandOff(const RecordingServices& services, Platform::UserDefaults& defaults,
                           AnnotationTooltip* tooltip = nullptr, QObject* parent = nullptr);
    ~RecordingRegionHandOff() override;

    // The controller the region sessions' starts record on; none: nothing
    // records, and a start ends the camera preview it was handed.
    void setRecorder(RecordingController* recorder);
    RecordingController* recorder() const;

    void startFromPicker(const QRectF& rect, std::optional<uint32_t> window, RecordingFormat format,
                         bool pinAfterGIF) override;
    void handOffArmedPreview() override;
    void endArmedCameraPreview(bool force) override;
    void endArmedEffectsPreview() override;
    QWidget* makeArmedBar(RecordingArmedBarPorts ports, QWidget* parent) override;
    RecordingFormat armedFormat() const override;
    bool armedPinAfterGIF() const override;
    bool armedCamera() const override;
    void setArmedCamera(bool on) override;
    RecordingArmedPreviewPort& armedPreviews() override { return *this; }

Q_SIGNALS:
    // A region session asked to record, before the recorder (if any) starts.
    void startRequested(const QRectF& rect, std::optional<uint32_t> window, NebrikShared::RecordingFormat format,
                        bool pinAfterGIF);
    // An armed bar was made, not shown yet.
    void armedBarMade(QWidget* bar);

private:
    void showCamera(const QRectF& region) override;
    bool cameraHasWindow() const override;
    void presentCameraMenu() override;
    void refreshEffects(const QRectF& region) override;
    void follow(const QRectF& region) override;
    void setHidden(bool hidden, const QRectF& region) override;
    void beep() override;

    RecordingServices m_services;
    Platform::UserDefaults& m_defaults;
    AnnotationTooltip* m_tooltip;
    RecordingEffectsController::Environment m_effects;
    QPointer<RecordingArmedBar> m_bar;
    QPointer<RecordingController> m_recorder;
};

}  // namespace NebrikShared
