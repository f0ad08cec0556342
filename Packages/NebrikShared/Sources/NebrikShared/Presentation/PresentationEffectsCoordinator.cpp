#include "NebrikShared/Presentation/PresentationEffectsCoordinator.h"

#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsScene.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

namespace Prefs = PresentationPreferences;

namespace {
constexpr double tickInterval = 1.0 / 60;
}

PresentationEffectsCoordinator::PresentationEffectsCoordinator(Surfaces surfaces,
                                                               std::shared_ptr<RecordingEffectsSources> sources,
                                                               Platform::Scheduler& clock,
                                                               Platform::UserDefaults& defaults,
                                                               const BuildTarget& target)
    : m_surfaces(std::move(surfaces))
    , m_sources(std::move(sources))
    , m_clock(clock)
    , m_defaults(defaults)
    , m_target(target)
{}

PresentationEffectsCoordinator::~PresentationEffectsCoordinator()
{
    *m_alive = false;
    m_options.clear();
    applySources();
}

QColor PresentationEffectsCoordinator::color(const Platform::UserDefaults& defaults)
{
    const std::optional<RecordingEffectColor::Value> stored = RecordingEffectColor::fromRawValue(
        defaults.string(QStringLiteral("presentation.effects.color")).value_or(QString()));
    return RecordingEffectColor::color(stored.value_or(RecordingEffectColor::Value::yellow));
}

QList<PresentationEffectsCoordinator::MenuEntry>
PresentationEffectsCoordinator::menuEntries(const std::function<bool(PresentationEffect)>& isOn,
                                            const BuildTarget& target)
{
    QList<MenuEntry> entries;
    for (PresentationEffect effect : PresentationEffects::offered(target))
        entries.append({L(PresentationEffects::titleKey(effect)), isOn && isOn(effect),
                        PresentationEffects::tag(effect), QString(PresentationEffects::shortcutKey(effect))});
    return entries;
}

void PresentationEffectsCoordinator::refresh()
{
    m_options.clear();
    for (PresentationEffect effect : PresentationEffects::offered(m_target))
        m_options.insert(effect, Prefs::effect(effect, m_defaults, m_target));
    const QColor highlight = color(m_defaults);
    const double radius = Prefs::spotlightRadius(m_defaults);
    for (PresentationSurfacePort* surface : m_surfaces()) {
        RecordingEffectsScene& scene = surface->effectsScene();
        scene.setHighlight(highlight);
        surface->setSpotlight(isOn(PresentationEffect::spotlight), radius);
        if (!isOn(PresentationEffect::cursor))
            scene.hideSpotlight();
        if (!isOn(PresentationEffect::keyDisplay))
            scene.hideKeyPill();
    }
    applySources();
}

void PresentationEffectsCoordinator::adopt(PresentationSurfacePort& surface)
{
    surface.effectsScene().setHighlight(color(m_defaults));
    surface.setSpotlight(isOn(PresentationEffect::spotlight), Prefs::spotlightRadius(m_defaults));
}

void PresentationEffectsCoordinator::stop()
{
    m_options.clear();
    applySources();
    for (PresentationSurfacePort* surface : m_surfaces()) {
        surface->effectsScene().hideSpotlight();
        surface->effectsScene().hideKeyPill();
        surface->setSpotlight(false, Prefs::spotlightRadius(m_defaults));
    }
}

void PresentationEffectsCoordinator::applySources()
{
    const bool follows = isOn(PresentationEffect::cursor) || isOn(PresentationEffect::spotlight);
    if (follows && !m_ticking) {
        m_ticking = true;
        scheduleTick();
    } else if (!follows && m_ticking) {
        m_ticking = false;
        m_tick.cancel();
        for (PresentationSurfacePort* surface : m_surfaces()) {
            surface->effectsScene().hideSpotlight();
            surface->updateSpotlight({}, false);
        }
    }
    const std::weak_ptr<bool> alive = m_alive;
    if (isOn(PresentationEffect::ripple) && !m_watchingClicks) {
        m_watchingClicks = m_sources->startClicks([this, alive](QPointF at, quint32 time) {
            if (!alive.expired())
                clicked(at, time);
        });
    } else if (!isOn(PresentationEffect::ripple) && m_watchingClicks) {
        m_sources->stopClicks();
        m_watchingClicks = false;
    }
    if (isOn(PresentationEffect::keyDisplay) && !m_watchingKeys) {
        // Where keys cannot be watched, the next refresh tries again.
        m_watchingKeys = m_sources->startKeys([this, alive](const QString& label, bool isPlain) {
            if (!alive.expired())
                typed(label, isPlain);
        });
    } else if (!isOn(PresentationEffect::keyDisplay) && m_watchingKeys) {
        m_sources->stopKeys();
        m_watchingKeys = false;
        for (PresentationSurfacePort* surface : m_surfaces())
            surface->effectsScene().hideKeyPill();
    }
}

void PresentationEffectsCoordinator::scheduleTick()
{
    const std::weak_ptr<bool> alive = m_alive;
    m_tick = m_clock.after(tickInterval, [this, alive] {
        if (alive.expired() || !m_ticking)
            return;
        tickPointer();
        scheduleTick();
    });
}

PresentationSurfacePort*
PresentationEffectsCoordinator::surfaceUnder(QPointF global, const QList<PresentationSurfacePort*>& surfaces) const
{
    for (PresentationSurfacePort* surface : surfaces)
        if (surface->containsGlobal(global))
            return surface;
    return nullptr;
}

void PresentationEffectsCoordinator::tickPointer()
{
    const QList<PresentationSurfacePort*> surfaces = m_surfaces();
    const QPointF pointer = m_sources->pointer();
    PresentationSurfacePort* target = surfaceUnder(pointer, surfaces);
    for (PresentationSurfacePort* surface : surfaces) {
        const QPointF local = surface->fromGlobal(pointer);
        const bool here = surface == target;
        if (here && isOn(PresentationEffect::cursor))
            surface->effectsScene().updateSpotlight(local, true);
        else
            surface->effectsScene().hideSpotlight();
        surface->updateSpotlight(local, here);
    }
}

void PresentationEffectsCoordinator::clicked(QPointF at, quint32 time)
{
    // The same press from the desktop and from our own window rings once.
    if (time != 0 && m_lastClickTime == time)
        return;
    m_lastClickTime = time;
    const QList<PresentationSurfacePort*> surfaces = m_surfaces();
    if (PresentationSurfacePort* surface = surfaceUnder(at, surfaces))
        surface->effectsScene().ripple(surface->fromGlobal(at));
}

void PresentationEffectsCoordinator::typed(const QString& label, bool isPlain)
{
    const QList<PresentationSurfacePort*> surfaces = m_surfaces();
    if (surfaces.isEmpty())
        return;
    PresentationSurfacePort* target = surfaceUnder(m_sources->pointer(), surfaces);
    if (!target)
        target = surfaces.first();
    for (PresentationSurfacePort* surface : surfaces)
        if (surface != target)
            surface->effectsScene().hideKeyPill();
    target->effectsScene().showKeyCombo(label, isPlain);
}

}  // namespace NebrikShared
