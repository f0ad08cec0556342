#include "NebrikShared/Presentation/PresentationPreferences.h"

#include "Platform/Defaults/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::RGBAColor;

namespace {

const QString startsAnnotatingKey = QStringLiteral("presentation.startsAnnotating");
const QString scopeKey = QStringLiteral("presentation.scope");
const QString inkLifetimeKey = QStringLiteral("presentation.inkLifetime");
const QString backdropKey = QStringLiteral("presentation.backdrop");
const QString magnifierKey = QStringLiteral("presentation.magnifier");
const QString magnifierZoomKey = QStringLiteral("presentation.magnifierZoom");
const QString spotlightRadiusKey = QStringLiteral("presentation.spotlightRadius");
const QString effectColorKey = QStringLiteral("presentation.effects.color");
const QString lastToolKey = QStringLiteral("presentation.lastTool");
const QString lastColorKey = QStringLiteral("presentation.lastColor");
const QString dockKey = QStringLiteral("presentation.toolbar.dock");
const QString dockAlongKey = QStringLiteral("presentation.toolbar.dockAlong");
const QString relXKey = QStringLiteral("presentation.toolbar.relX");
const QString relYKey = QStringLiteral("presentation.toolbar.relY");

double clamped(double value, double low, double high)
{
    // Anything that does not read as a number counts as 0 before the clamp.
    return std::clamp(std::isfinite(value) ? value : 0.0, low, high);
}

double unit(double value)
{
    return clamped(value, 0, 1);
}

double clampedNumber(const Platform::UserDefaults& defaults, const QString& key, double fallback, double low,
                     double high)
{
    if (!defaults.object(key).isValid())
        return fallback;
    return clamped(defaults.doubleValue(key), low, high);
}

template <typename E>
E storedCase(const Platform::UserDefaults& defaults, const QString& key, E fallback)
{
    return fromRaw<E>(defaults.string(key).value_or(QString())).value_or(fallback);
}

// An index stored as a whole number; text, booleans and fractions are not.
std::optional<qint64> storedIndex(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e9)
            return qint64(number);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

}  // namespace

QString PresentationEffects::titleKey(PresentationEffect effect)
{
    switch (effect) {
    case PresentationEffect::cursor: return QStringLiteral("present.effects.cursor");
    case PresentationEffect::spotlight: return QStringLiteral("present.effects.spotlight");
    case PresentationEffect::ripple: return QStringLiteral("present.effects.ripple");
    case PresentationEffect::keyDisplay: return QStringLiteral("present.effects.keys");
    }
    return {};
}

QString PresentationEffects::symbol(PresentationEffect effect)
{
    switch (effect) {
    case PresentationEffect::cursor: return QStringLiteral("cursorarrow.motionlines");
    case PresentationEffect::spotlight: return QStringLiteral("flashlight.on.fill");
    case PresentationEffect::ripple: return QStringLiteral("cursorarrow.click.2");
    case PresentationEffect::keyDisplay: return QStringLiteral("keyboard");
    }
    return {};
}

QString PresentationEffects::prefKey(PresentationEffect effect)
{
    return QStringLiteral("presentation.effects.") + toRaw(effect);
}

int PresentationEffects::tag(PresentationEffect effect)
{
    return int(allCases<PresentationEffect>().indexOf(effect));
}

QChar PresentationEffects::shortcutKey(PresentationEffect effect)
{
    return QChar(u'1' + tag(effect));
}

QList<PresentationEffect> PresentationEffects::offered(const BuildTarget& target)
{
    QList<PresentationEffect> effects;
    for (PresentationEffect effect : allCases<PresentationEffect>())
        if (effect != PresentationEffect::keyDisplay || target.recordingKeyPillEnabled())
            effects.append(effect);
    return effects;
}

std::optional<PresentationEffect> PresentationEffects::effect(QChar key, const BuildTarget& target)
{
    for (PresentationEffect effect : offered(target))
        if (shortcutKey(effect) == key)
            return effect;
    return std::nullopt;
}

QString PresentationScopes::titleKey(PresentationScope scope)
{
    return scope == PresentationScope::currentScreen ? QStringLiteral("present.scope.current")
                                                     : QStringLiteral("present.scope.all");
}

PresentationScope PresentationScopes::toggled(PresentationScope scope)
{
    return scope == PresentationScope::currentScreen ? PresentationScope::allScreens : PresentationScope::currentScreen;
}

namespace PresentationPreferences {

const QList<int>& inkLifetimeChoices()
{
    static const QList<int> choices{0, 5, 10, 30, 60};
    return choices;
}

bool startsAnnotating(const Platform::UserDefaults& defaults)
{
    return !defaults.object(startsAnnotatingKey).isValid() || defaults.boolValue(startsAnnotatingKey);
}

void setStartsAnnotating(bool on, Platform::UserDefaults& defaults)
{
    defaults.set(startsAnnotatingKey, on);
}

PresentationScope scope(const Platform::UserDefaults& defaults)
{
    return storedCase(defaults, scopeKey, PresentationScope::currentScreen);
}

void setScope(PresentationScope scope, Platform::UserDefaults& defaults)
{
    defaults.set(scopeKey, toRaw(scope));
}

int inkLifetime(const Platform::UserDefaults& defaults)
{
    const qint64 stored = defaults.integer(inkLifetimeKey);
    return inkLifetimeChoices().contains(stored) ? int(stored) : 0;
}

void setInkLifetime(int seconds, Platform::UserDefaults& defaults)
{
    defaults.set(inkLifetimeKey, qint64(inkLifetimeChoices().contains(seconds) ? seconds : 0));
}

LiveAnnotationBackdrop backdrop(const Platform::UserDefaults& defaults)
{
    return storedCase(defaults, backdropKey, LiveAnnotationBackdrop::none);
}

void setBackdrop(LiveAnnotationBackdrop backdrop, Platform::UserDefaults& defaults)
{
    defaults.set(backdropKey, toRaw(backdrop));
}

bool magnifierEnabled(const Platform::UserDefaults& defaults)
{
    return defaults.boolValue(magnifierKey);
}

void setMagnifierEnabled(bool on, Platform::UserDefaults& defaults)
{
    defaults.set(magnifierKey, on);
}

double magnifierZoom(const Platform::UserDefaults& defaults)
{
    return clampedNumber(defaults, magnifierZoomKey, defaultMagnifierZoom, minimumMagnifierZoom, maximumMagnifierZoom);
}

void setMagnifierZoom(double zoom, Platform::UserDefaults& defaults)
{
    defaults.set(magnifierZoomKey, clamped(zoom, minimumMagnifierZoom, maximumMagnifierZoom));
}

double spotlightRadius(const Platform::UserDefaults& defaults)
{
    return clampedNumber(defaults, spotlightRadiusKey, defaultSpotlightRadius, minimumSpotlightRadius,
                         maximumSpotlightRadius);
}

void setSpotlightRadius(double radius, Platform::UserDefaults& defaults)
{
    defaults.set(spotlightRadiusKey, clamped(radius, minimumSpotlightRadius, maximumSpotlightRadius));
}

bool effect(PresentationEffect effect, const Platform::UserDefaults& defaults, const BuildTarget& target)
{
    return PresentationEffects::offered(target).contains(effect) &&
           defaults.boolValue(PresentationEffects::prefKey(effect));
}

void setEffect(PresentationEffect effect, bool on, Platform::UserDefaults& defaults)
{
    defaults.set(PresentationEffects::prefKey(effect), on);
}

RecordingEffectColor::Value effectColor(const Platform::UserDefaults& defaults)
{
    return RecordingEffectColor::fromRawValue(defaults.string(effectColorKey).value_or(QString()))
        .value_or(RecordingEffectColor::Value::yellow);
}

void setEffectColor(RecordingEffectColor::Value color, Platform::UserDefaults& defaults)
{
    defaults.set(effectColorKey, RecordingEffectColor::rawValue(color));
}

LiveAnnotationTool lastTool(const Platform::UserDefaults& defaults)
{
    const LiveAnnotationTool tool = storedCase(defaults, lastToolKey, LiveAnnotationTool::pen);
    return tool == LiveAnnotationTool::eraser ? LiveAnnotationTool::pen : tool;
}

void setLastTool(LiveAnnotationTool tool, Platform::UserDefaults& defaults)
{
    defaults.set(lastToolKey, toRaw(tool));
}

RGBAColor lastColor(const Platform::UserDefaults& defaults)
{
    const QList<RGBAColor>& palette = LiveAnnotationToolbarModel::palette();
    const std::optional<qint64> index = storedIndex(defaults.object(lastColorKey));
    if (index && *index >= 0 && *index < palette.size())
        return palette[*index];
    return RGBAColor::redColor();
}

void setLastColor(const RGBAColor& color, Platform::UserDefaults& defaults)
{
    const qsizetype index = LiveAnnotationToolbarModel::palette().indexOf(color);
    if (index >= 0)
        defaults.set(lastColorKey, qint64(index));
}

std::optional<PresentationToolbarDocking> toolbarDock(const Platform::UserDefaults& defaults)
{
    const auto edge = fromRaw<PresentationToolbarDock>(defaults.string(dockKey).value_or(QString()));
    if (!edge)
        return std::nullopt;
    return PresentationToolbarDocking{*edge, unit(defaults.doubleValue(dockAlongKey))};
}

void setToolbarDock(const std::optional<PresentationToolbarDocking>& dock, Platform::UserDefaults& defaults)
{
    if (!dock) {
        defaults.remove(dockKey);
        defaults.remove(dockAlongKey);
        return;
    }
    defaults.set(dockKey, toRaw(dock->edge));
    defaults.set(dockAlongKey, unit(dock->along));
}

std::optional<QPointF> toolbarRelativeOrigin(const Platform::UserDefaults& defaults)
{
    if (!defaults.object(relXKey).isValid() || !defaults.object(relYKey).isValid())
        return std::nullopt;
    return QPointF(unit(defaults.doubleValue(relXKey)), unit(defaults.doubleValue(relYKey)));
}

void setToolbarRelativeOrigin(const QPointF& relative, Platform::UserDefaults& defaults)
{
    defaults.set(relXKey, unit(relative.x()));
    defaults.set(relYKey, unit(relative.y()));
}

}  // namespace PresentationPreferences

}  // namespace NebrikShared
