#include "NebrikShared/Capture/Recording/UI/RecordingRegionHandOff.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "NebrikShared/Capture/Recording/RecordingController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingArmedBar.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"

namespace NebrikShared {

namespace {

// A bar's own tooltip, going with the bar after its controls.
class OwnTooltip final : public QObject {
public:
    OwnTooltip(Platform::ScreenList& screens, Platform::WindowStack& stack) : tooltip(screens, stack) {}
    ~OwnTooltip() override { tooltip.cancel(); }
    AnnotationTooltip tooltip;
};

}  // namespace

RecordingRegionHandOff::RecordingRegionHandOff(const RecordingServices& services, Platform::UserDefaults& defaults,
                                               AnnotationTooltip* tooltip, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_defaults(defaults)
    , m_tooltip(tooltip)
    , m_effects{.scheduler = services.clock, .defaults = &defaults, .windowStack = services.windowStack}
{}

RecordingRegionHandOff::~RecordingRegionHandOff() = default;

void RecordingRegionHandOff::setRecorder(RecordingController* recorder)
{
    m_recorder = recorder;
}

RecordingController* RecordingRegionHandOff::recorder() const
{
    return m_recorder.data();
}

void RecordingRegionHandOff::startFromPicker(const QRectF& rect, std::optional<uint32_t> window, RecordingFormat format,
                                             bool pinAfterGIF)
{
    const QPointer<RecordingController> recorder = m_recorder;
    Q_EMIT startRequested(rect, window, format, pinAfterGIF);
    if (recorder) {
        recorder->startFromPicker(rect, window, format, pinAfterGIF);
        return;
    }
    // No recording takes the camera preview over: left handed off, its bubble
    // would stay on screen with nothing to end it.
    RecordingCameraController::endArmedPreview(true);
}

void RecordingRegionHandOff::handOffArmedPreview()
{
    RecordingCameraController::handOffArmedPreview();
}

void RecordingRegionHandOff::endArmedCameraPreview(bool force)
{
    RecordingCameraController::endArmedPreview(force);
}

void RecordingRegionHandOff::endArmedEffectsPreview()
{
    RecordingEffectsController::endArmedPreview();
}

QWidget* RecordingRegionHandOff::makeArmedBar(RecordingArmedBarPorts ports, QWidget* parent)
{
    RecordingArmedModel::Services modelServices;
    Platform::Camera::System* cameras = m_services.cameras;
    modelServices.cameraCheck = [cameras](std::function<void(bool)> done) {
        RecordingCameraController::prepareCamera(*cameras, std::move(done));
    };
    modelServices.beep = [] { RecordingCameraController::playBeep(); };
    const std::shared_ptr<RecordingArmedModel> model =
        RecordingArmedModel::create(m_defaults, std::move(modelServices));
    if (ports.onCameraChanged)
        connect(model.get(), &RecordingArmedModel::cameraSwitched, model.get(), ports.onCameraChanged);
    if (ports.onEffectsChanged)
        connect(model.get(), &RecordingArmedModel::effectsAssigned, model.get(), ports.onEffectsChanged);
    OwnTooltip* own = m_tooltip ? nullptr : new OwnTooltip(*m_services.screens, *m_services.windowStack);
    RecordingArmedBar::Callbacks barCallbacks{
        std::move(ports.onStart),      std::move(ports.onCancel), std::move(ports.onSwitchToScreenshot),
        std::move(ports.onCameraMenu), std::move(ports.onDrag),   std::move(ports.onDragEnded)};
    auto* bar = new RecordingArmedBar(model, m_tooltip ? *m_tooltip : own->tooltip, std::move(barCallbacks), parent);
    if (own)
        own->setParent(bar);
    m_bar = bar;
    Q_EMIT armedBarMade(bar);
    return bar;
}

RecordingFormat RecordingRegionHandOff::armedFormat() const
{
    return m_bar ? m_bar->model().format() : RecordingFormat::mp4;
}

bool RecordingRegionHandOff::armedPinAfterGIF() const
{
    return m_bar && m_bar->model().pinAfterGIF();
}

bool RecordingRegionHandOff::armedCamera() const
{
    return m_bar && m_bar->model().camera();
}

void RecordingRegionHandOff::setArmedCamera(bool on)
{
    if (m_bar)
        m_bar->model().setCamera(on);
}

void RecordingRegionHandOff::showCamera(const QRectF& region)
{
    RecordingCameraOptions options =
        RecordingCameraOptions::stored(SettingsStore(m_defaults).load(), RecordingCameraPreferences(m_defaults));
    options.enabled = true;
    RecordingCameraController::showArmedPreview(m_services, region, options);
}

bool RecordingRegionHandOff::cameraHasWindow() const
{
    const RecordingCameraController* preview = RecordingCameraController::armedPreview();
    return preview && preview->isShowing();
}

void RecordingRegionHandOff::presentCameraMenu()
{
    if (RecordingCameraController* preview = RecordingCameraController::armedPreview())
        preview->presentMenu();
}

void RecordingRegionHandOff::refreshEffects(const QRectF& region)
{
    RecordingEffectsController::refreshArmedPreview(region, m_effects);
}

void RecordingRegionHandOff::follow(const QRectF& region)
{
    RecordingCameraController::updateArmedPreview(region);
    RecordingEffectsController::updateArmedPreview(region);
}

void RecordingRegionHandOff::setHidden(bool hidden, const QRectF& region)
{
    if (hidden) {
        RecordingCameraController::suspendArmedPreview();
        RecordingEffectsController::suspendArmedPreview();
    } else {
        RecordingCameraController::resumeArmedPreview(region);
        RecordingEffectsController::resumeArmedPreview(region);
    }
}

void RecordingRegionHandOff::beep()
{
    RecordingCameraController::playBeep();
}

}  // namespace NebrikShared
