// The region overlay's armed bar and its previews on this desktop: the bar
// over an options model stored in the user defaults, the camera controller's
// and the effects controller's armed stage.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingArmedBar.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Capture/Recording/UI/RecordingControllerWiring.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"

#include <QPointer>

namespace NebrikShared::RecordingControllerWiring {

namespace {

// A bar's own tooltip, going with the bar after its controls.
class OwnTooltip final : public QObject {
public:
    OwnTooltip(Platform::ScreenList& screens, Platform::WindowStack& stack) : tooltip(screens, stack) {}
    ~OwnTooltip() override { tooltip.cancel(); }
    AnnotationTooltip tooltip;
};

}  // namespace

void installArmedBar(RecordingHandOff& handOff, const RecordingServices& services, Platform::UserDefaults& defaults,
                     AnnotationTooltip* tooltip)
{
    auto current = std::make_shared<QPointer<RecordingArmedBar>>();
    handOff.makeArmedBar = [current, services, &defaults, tooltip](RecordingArmedBarPorts callbacks,
                                                                   QWidget* parent) -> QWidget* {
        RecordingArmedModel::Services modelServices;
        Platform::Camera::System* cameras = services.cameras;
        modelServices.cameraCheck = [cameras](std::function<void(bool)> done) {
            RecordingCameraController::prepareCamera(*cameras, std::move(done));
        };
        modelServices.beep = [] { RecordingCameraController::playBeep(); };
        const std::shared_ptr<RecordingArmedModel> model =
            RecordingArmedModel::create(defaults, std::move(modelServices));
        model->onCameraChanged = callbacks.onCameraChanged;
        model->onEffectsChanged = callbacks.onEffectsChanged;
        OwnTooltip* own = tooltip ? nullptr : new OwnTooltip(*services.screens, *services.windowStack);
        RecordingArmedBar::Callbacks barCallbacks{
            std::move(callbacks.onStart),      std::move(callbacks.onCancel), std::move(callbacks.onSwitchToScreenshot),
            std::move(callbacks.onCameraMenu), std::move(callbacks.onDrag),   std::move(callbacks.onDragEnded)};
        auto* bar = new RecordingArmedBar(model, tooltip ? *tooltip : own->tooltip, std::move(barCallbacks), parent);
        if (own)
            own->setParent(bar);
        *current = bar;
        return bar;
    };
    handOff.armedFormat = [current] { return *current ? (*current)->model().format() : RecordingFormat::mp4; };
    handOff.armedPinAfterGIF = [current] { return *current && (*current)->model().pinAfterGIF(); };
    handOff.armedCamera = [current] { return *current && (*current)->model().camera(); };
    handOff.setArmedCamera = [current](bool on) {
        if (*current)
            (*current)->model().setCamera(on);
    };

    handOff.handOffArmedPreview = [] { RecordingCameraController::handOffArmedPreview(); };
    handOff.endArmedCameraPreview = [](bool force) { RecordingCameraController::endArmedPreview(force); };
    handOff.endArmedEffectsPreview = [] { RecordingEffectsController::endArmedPreview(); };
    const RecordingEffectsController::Environment effects{.scheduler = services.clock,
                                                          .defaults = &defaults,
                                                          .windowStack = services.windowStack};
    RecordingArmedPreviewPort& previews = handOff.previews;
    previews.showCamera = [services, &defaults](const QRectF& region) {
        RecordingCameraOptions options =
            RecordingCameraOptions::stored(SettingsStore(defaults).load(), RecordingCameraPreferences(defaults));
        options.enabled = true;
        RecordingCameraController::showArmedPreview(services, region, options);
    };
    previews.cameraHasWindow = [] {
        const RecordingCameraController* preview = RecordingCameraController::armedPreview();
        return preview && preview->isShowing();
    };
    previews.presentCameraMenu = [] {
        if (RecordingCameraController* preview = RecordingCameraController::armedPreview())
            preview->presentMenu();
    };
    previews.refreshEffects = [effects](const QRectF& region) {
        RecordingEffectsController::refreshArmedPreview(region, effects);
    };
    previews.follow = [](const QRectF& region) {
        RecordingCameraController::updateArmedPreview(region);
        RecordingEffectsController::updateArmedPreview(region);
    };
    previews.setHidden = [](bool hidden, const QRectF& region) {
        if (hidden) {
            RecordingCameraController::suspendArmedPreview();
            RecordingEffectsController::suspendArmedPreview();
        } else {
            RecordingCameraController::resumeArmedPreview(region);
            RecordingEffectsController::resumeArmedPreview(region);
        }
    };
    previews.beep = [] { RecordingCameraController::playBeep(); };
}

}  // namespace NebrikShared::RecordingControllerWiring
