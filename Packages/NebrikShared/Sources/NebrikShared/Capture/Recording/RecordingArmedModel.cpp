#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/X11/X11Compositor.h"

#include <QPointer>

namespace NebrikShared {

using Effect = RecordingEffectsController::Effect;

std::shared_ptr<RecordingArmedModel> RecordingArmedModel::create(Platform::UserDefaults& defaults, Services services)
{
    return std::make_shared<RecordingArmedModel>(defaults, std::move(services));
}

RecordingArmedModel::RecordingArmedModel(Platform::UserDefaults& defaults, Services services)
    : m_defaults(defaults), m_store(defaults), m_services(std::move(services))
{
    const Services standard = standardServices();
    if (!m_services.cameraCheck)
        m_services.cameraCheck = standard.cameraCheck;
    if (!m_services.beep)
        m_services.beep = standard.beep;
    m_format = RecordingFormats::loadPreferred(defaults);
    m_switches.setFlag(Switch::pinAfterGIF, defaults.boolValue(pinAfterGIFKey));
    const AppSettings settings = m_store.load();
    m_fps = settings.recordingFPS;
    m_gifFPS = settings.recordingGIFFPS;
    m_scale = settings.recordingScale;
    m_switches.setFlag(Switch::showsCursor, settings.recordingShowsCursor);
    m_countdown = settings.recordingCountdown;
    m_switches.setFlag(Switch::systemAudio, settings.recordingCaptureSystemAudio);
    m_switches.setFlag(Switch::mic, settings.recordingCaptureMic);
    m_switches.setFlag(Switch::camera, settings.recordingCameraEnabled);
    Effects effects;
    for (Effect effect : m_services.offeredEffects.value_or(RecordingEffectsController::offered()))
        effects[effect] = defaults.boolValue(RecordingEffectsController::prefKey(effect));
    // Through the normal path: every offered effect gets an explicit stored value.
    setEffects(effects);
}

RecordingArmedModel::~RecordingArmedModel() = default;

void RecordingArmedModel::writeRecord(const std::function<void(AppSettings&)>& change)
{
    AppSettings settings = m_store.load();
    change(settings);
    m_store.save(settings);
}

namespace {

// The field takes the value, observers hear of a change, then storage is written.
template <typename T, typename Signal>
void publish(RecordingArmedModel* model, T& field, const T& value, Signal signal)
{
    const bool changed = field != value;
    field = value;
    if (changed)
        Q_EMIT(model->*signal)();
}

}  // namespace

template <typename Signal>
void RecordingArmedModel::publishSwitch(Switch s, bool on, Signal signal)
{
    const bool changed = is(s) != on;
    m_switches.setFlag(s, on);
    if (changed)
        Q_EMIT(this->*signal)();
}

void RecordingArmedModel::setFormat(RecordingFormat format)
{
    publish(this, m_format, format, &RecordingArmedModel::formatChanged);
    RecordingFormats::savePreferred(format, m_defaults);
}

void RecordingArmedModel::setPinAfterGIF(bool pin)
{
    publishSwitch(Switch::pinAfterGIF, pin, &RecordingArmedModel::pinAfterGIFChanged);
    m_defaults.set(pinAfterGIFKey, pin);
}

void RecordingArmedModel::setFps(qint64 fps)
{
    publish(this, m_fps, fps, &RecordingArmedModel::fpsChanged);
    writeRecord([fps](AppSettings& s) { s.recordingFPS = fps; });
}

void RecordingArmedModel::setGifFPS(qint64 fps)
{
    publish(this, m_gifFPS, fps, &RecordingArmedModel::gifFPSChanged);
    writeRecord([fps](AppSettings& s) { s.recordingGIFFPS = fps; });
}

void RecordingArmedModel::setScale(qint64 scale)
{
    publish(this, m_scale, scale, &RecordingArmedModel::scaleChanged);
    writeRecord([scale](AppSettings& s) { s.recordingScale = scale; });
}

void RecordingArmedModel::setShowsCursor(bool shows)
{
    publishSwitch(Switch::showsCursor, shows, &RecordingArmedModel::showsCursorChanged);
    writeRecord([shows](AppSettings& s) { s.recordingShowsCursor = shows; });
}

void RecordingArmedModel::setCountdown(qint64 seconds)
{
    publish(this, m_countdown, seconds, &RecordingArmedModel::countdownChanged);
    writeRecord([seconds](AppSettings& s) { s.recordingCountdown = seconds; });
}

void RecordingArmedModel::setSystemAudio(bool on)
{
    publishSwitch(Switch::systemAudio, on, &RecordingArmedModel::systemAudioChanged);
    writeRecord([on](AppSettings& s) { s.recordingCaptureSystemAudio = on; });
}

void RecordingArmedModel::setMic(bool on)
{
    publishSwitch(Switch::mic, on, &RecordingArmedModel::micChanged);
    writeRecord([on](AppSettings& s) { s.recordingCaptureMic = on; });
}

void RecordingArmedModel::setCamera(bool on)
{
    publishSwitch(Switch::camera, on, &RecordingArmedModel::cameraChanged);
    // Stored before access is known.
    writeRecord([on](AppSettings& s) { s.recordingCameraEnabled = on; });
    if (!on) {
        Q_EMIT cameraSwitched(false);
        return;
    }
    // The pending answer keeps a shared model alive; a model owned otherwise
    // is guarded, and its answer dropped once it is gone.
    std::shared_ptr<RecordingArmedModel> keep = weak_from_this().lock();
    QPointer<RecordingArmedModel> guard(this);
    m_services.cameraCheck([keep, guard](bool usable) {
        if (guard)
            guard->cameraAnswered(usable);
    });
}

void RecordingArmedModel::cameraAnswered(bool usable)
{
    if (usable) {
        Q_EMIT cameraSwitched(true);
        return;
    }
    m_services.beep();
    setCamera(false);
}

void RecordingArmedModel::setEffects(const Effects& effects)
{
    const Effects previous = m_effects;
    m_effects = effects;
    if (previous != effects)
        Q_EMIT effectsChanged();
    for (const auto& [effect, on] : effects) {
        const auto before = previous.find(effect);
        if (before == previous.end() || before->second != on)
            m_defaults.set(RecordingEffectsController::prefKey(effect), on);
    }
    Q_EMIT effectsAssigned();
}

bool RecordingArmedModel::effectsAvailable() const
{
    return m_services.compositorRunning ? m_services.compositorRunning() : Platform::X11Compositor::isRunning();
}

bool RecordingArmedModel::effect(Effect effect) const
{
    const auto it = m_effects.find(effect);
    return it != m_effects.end() && it->second;
}

void RecordingArmedModel::setEffect(Effect effect, bool on)
{
    Effects copy = m_effects;
    copy[effect] = on;
    setEffects(copy);
}

}  // namespace NebrikShared
