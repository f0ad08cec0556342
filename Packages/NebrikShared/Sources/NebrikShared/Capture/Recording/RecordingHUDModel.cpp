#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <algorithm>

namespace NebrikShared {

RecordingHUDModel::RecordingHUDModel(Config config, QObject* parent) : QObject(parent), m_config(std::move(config))
{
    m_switches.annotateAvailable = !m_config.annotateUnavailableReason;
    m_switches.cameraOn = m_config.cameraOn && m_config.cameraAvailable;
}

namespace {
template <typename T, typename Signal>
void assign(RecordingHUDModel* model, T& field, T value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(model->*signal)();
}
}  // namespace

void RecordingHUDModel::setElapsed(double seconds)
{
    assign(this, m_elapsed, seconds, &RecordingHUDModel::elapsedChanged);
}

void RecordingHUDModel::setPaused(bool paused)
{
    assign(this, m_paused, paused, &RecordingHUDModel::pausedChanged);
    if (paused)
        setAudioLevel(0);
}

void RecordingHUDModel::setAnnotating(bool on)
{
    assign(this, m_switches.annotating, on, &RecordingHUDModel::annotatingChanged);
}

void RecordingHUDModel::setAnnotateAvailable(bool available)
{
    assign(this, m_switches.annotateAvailable, available, &RecordingHUDModel::annotateAvailableChanged);
}

void RecordingHUDModel::setEffectsOn(bool on)
{
    assign(this, m_switches.effectsOn, on, &RecordingHUDModel::effectsOnChanged);
}

QString RecordingHUDModel::effectsCaption() const
{
    return L(m_config.effectsAvailable ? QStringLiteral("record.bar.effects")
                                       : QStringLiteral("record.bar.effectsUnavailable"));
}

void RecordingHUDModel::setCameraOn(bool on)
{
    assign(this, m_switches.cameraOn, on, &RecordingHUDModel::cameraOnChanged);
}

void RecordingHUDModel::setAudioLevel(double level)
{
    assign(this, m_audioLevel, level, &RecordingHUDModel::audioLevelChanged);
}

void RecordingHUDModel::reportAudioLevel(float level)
{
    setAudioLevel(std::max(m_audioLevel * 0.72, double(level)));
}

void RecordingHUDModel::setSoundLost(bool lost)
{
    if (lost)
        setAudioLevel(0);
    assign(this, m_soundLost, lost, &RecordingHUDModel::soundLostChanged);
}

QString RecordingHUDModel::annotateCaption() const
{
    if (!m_switches.annotateAvailable)
        return m_config.annotateUnavailableReason.value_or(L("record.bar.annotatePresenting"));
    if (!m_config.annotateHoldSymbol)
        return L("record.bar.annotate");
    return L("record.bar.annotate") + QStringLiteral(" \u00B7 ") +
           L("record.bar.annotateHold", *m_config.annotateHoldSymbol);
}

QString RecordingHUDModel::cameraCaption() const
{
    return m_config.cameraAvailable ? L("record.bar.camera") : L("record.bar.cameraUnavailable");
}

QString RecordingHUDModel::pauseCaption() const
{
    return m_paused ? L("record.bar.resume") : L("record.bar.pause");
}

QString RecordingHUDModel::pauseSymbol() const
{
    return m_paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
}

QString RecordingHUDModel::cameraSymbol() const
{
    return m_switches.cameraOn ? QStringLiteral("person.crop.circle.fill") : QStringLiteral("person.crop.circle");
}

QString RecordingHUDModel::stopCaption() const
{
    if (!m_config.stopShortcutHint)
        return L("record.bar.stop");
    return L("record.bar.stop") + QStringLiteral(" (") + *m_config.stopShortcutHint + ')';
}

int AudioLevelMeterScale::litCount(double level)
{
    return int(std::count_if(kThresholds.begin(), kThresholds.end(), [level](double t) { return level >= t; }));
}

}  // namespace NebrikShared
