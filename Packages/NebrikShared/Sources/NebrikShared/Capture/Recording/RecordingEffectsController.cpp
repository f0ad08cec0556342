#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared {

using Effect = RecordingEffectsController::Effect;

bool& RecordingEffectsController::Options::operator[](Effect effect)
{
    switch (effect) {
    case Effect::spotlight: return spotlight;
    case Effect::ripple: return ripple;
    case Effect::keyDisplay: return keyDisplay;
    case Effect::dimSpotlight: break;
    }
    return dimSpotlight;
}

bool RecordingEffectsController::Options::operator[](Effect effect) const
{
    return const_cast<Options&>(*this)[effect];
}

QList<Effect> RecordingEffectsController::allCases()
{
    return {Effect::spotlight, Effect::ripple, Effect::keyDisplay, Effect::dimSpotlight};
}

QList<Effect> RecordingEffectsController::offered(const BuildTarget& target)
{
    QList<Effect> effects = allCases();
    if (!target.recordingKeyPillEnabled())
        effects.removeAll(Effect::keyDisplay);
    return effects;
}

QString RecordingEffectsController::titleKey(Effect effect)
{
    switch (effect) {
    case Effect::spotlight: return QStringLiteral("present.effects.cursor");
    case Effect::ripple: return QStringLiteral("record.effects.ripple");
    case Effect::keyDisplay: return QStringLiteral("record.effects.keys");
    case Effect::dimSpotlight: break;
    }
    return QStringLiteral("present.effects.spotlight");
}

QString RecordingEffectsController::title(Effect effect)
{
    return L(titleKey(effect));
}

QString RecordingEffectsController::prefKey(Effect effect)
{
    switch (effect) {
    case Effect::spotlight: return QStringLiteral("recording.effects.spotlight");
    case Effect::ripple: return QStringLiteral("recording.effects.ripple");
    case Effect::keyDisplay: return QStringLiteral("recording.effects.keyDisplay");
    case Effect::dimSpotlight: break;
    }
    return QStringLiteral("recording.effects.dimSpotlight");
}

QString RecordingEffectsController::symbol(Effect effect)
{
    switch (effect) {
    case Effect::spotlight: return QStringLiteral("cursorarrow.rays");
    case Effect::ripple: return QStringLiteral("cursorarrow.click.2");
    case Effect::keyDisplay: return QStringLiteral("keyboard");
    case Effect::dimSpotlight: break;
    }
    return QStringLiteral("flashlight.on.fill");
}

}  // namespace NebrikShared
