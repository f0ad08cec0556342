#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"

#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <algorithm>
#include <cmath>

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

QList<Effect> RecordingEffectsController::running(RecordingEffectsStage stage, const BuildTarget& target)
{
    QList<Effect> effects = offered(target);
    if (stage == RecordingEffectsStage::arming)
        effects.removeAll(Effect::keyDisplay);
    return effects;
}

QList<RecordingEffectsController::MenuEntry> RecordingEffectsController::menuEntries(const Options& options,
                                                                                     const BuildTarget& target)
{
    QList<MenuEntry> entries;
    for (Effect effect : offered(target))
        entries.append({title(effect), options[effect], tag(effect)});
    return entries;
}

LiveAnnotationBackdrop RecordingEffectsController::nextBackdrop(LiveAnnotationBackdrop backdrop)
{
    switch (backdrop) {
    case LiveAnnotationBackdrop::none: return LiveAnnotationBackdrop::dim;
    case LiveAnnotationBackdrop::dim: return LiveAnnotationBackdrop::whiteboard;
    case LiveAnnotationBackdrop::whiteboard: return LiveAnnotationBackdrop::blackboard;
    case LiveAnnotationBackdrop::blackboard: break;
    }
    return LiveAnnotationBackdrop::none;
}

double RecordingEffectsController::spotlightRadius(const Platform::UserDefaults& defaults)
{
    const QString key = QStringLiteral("presentation.spotlightRadius");
    const double stored = defaults.object(key).isValid() ? defaults.doubleValue(key) : 150;
    return std::clamp(std::isfinite(stored) ? stored : 0.0, 60.0, 400.0);
}

RecordingEffectsController::RecordingEffectsController(Environment environment) : m_environment(environment) {}

RecordingEffectsController::~RecordingEffectsController()
{
    close();
}

RecordingEffectsSources& RecordingEffectsController::sources() const
{
    if (m_environment.sources)
        return *m_environment.sources;
    if (!m_desktop) {
        Q_ASSERT(m_environment.windowStack);
        m_desktop = RecordingEffectsSources::makeDesktop(scheduler(), *m_environment.windowStack);
    }
    return *m_desktop;
}

Platform::Scheduler& RecordingEffectsController::scheduler() const
{
    return *m_environment.scheduler;
}

Platform::UserDefaults& RecordingEffectsController::defaults() const
{
    return m_environment.defaults ? *m_environment.defaults : Platform::UserDefaults::standard();
}

BuildTarget RecordingEffectsController::target() const
{
    return m_environment.target.value_or(BuildTarget::current());
}

std::optional<uint32_t> RecordingEffectsController::overlayWindowID() const
{
    return m_surface ? m_surface->windowID() : std::nullopt;
}

void RecordingEffectsController::prepare(const QRectF& region, RecordingEffectsStage stage)
{
    if (m_surface)
        return;
    m_stage = stage;
    m_surface = sources().makeSurface(region, stage);
    if (!m_surface)
        return;
    m_surface->setShown(true);
    m_options = {};
    for (Effect effect : running(stage, target()))
        m_options[effect] = defaults().boolValue(prefKey(effect));
    m_surface->scene().setHighlight(RecordingEffectColor::color(RecordingEffectColor::current(defaults())));
    applySources();
    if (onOptionsChange)
        onOptionsChange();
}

void RecordingEffectsController::applySources()
{
    if (!m_surface)
        return;
    RecordingEffectsScene& scene = m_surface->scene();
    m_surface->setDimOn(m_options.dimSpotlight);

    const bool followsPointer = m_options.spotlight || m_options.dimSpotlight;
    if (followsPointer && !m_tick.isValid()) {
        scheduleTick();
    } else if (!followsPointer && m_tick.isValid()) {
        stopTick();
        scene.hideSpotlight();
        m_surface->setDimOn(false);
    }
    if (!m_options.spotlight)
        scene.hideSpotlight();

    const std::weak_ptr<bool> alive = m_alive;
    if (m_options.ripple && !m_clicks) {
        m_clicks = sources().startClicks([this, alive](QPointF at, quint32 time) {
            if (!alive.expired())
                handleClick(at, time);
        });
    } else if (!m_options.ripple && m_clicks) {
        sources().stopClicks();
        m_clicks = false;
    }

    if (m_options.keyDisplay) {
        // Tried again at every change while it cannot run.
        if (!m_keys && !m_paused)
            m_keys = sources().startKeys([this, alive](const QString& label, bool isPlain) {
                if (!alive.expired() && m_surface)
                    m_surface->scene().showKeyCombo(label, isPlain);
            });
    } else if (m_keys) {
        sources().stopKeys();
        m_keys = false;
        scene.hideKeyPill();
    }
}

void RecordingEffectsController::scheduleTick()
{
    const std::weak_ptr<bool> alive = m_alive;
    m_tick = scheduler().after(1.0 / 60, [this, alive] {
        if (alive.expired())
            return;
        m_tick = {};
        tick();
        if (m_surface && (m_options.spotlight || m_options.dimSpotlight))
            scheduleTick();
    });
}

void RecordingEffectsController::stopTick()
{
    m_tick.cancel();
    m_tick = {};
}

void RecordingEffectsController::tick()
{
    if (!m_surface)
        return;
    const QPointF point = m_surface->fromGlobal(sources().pointer());
    const QSizeF size = m_surface->size();
    const bool inside = QRectF(QPointF(), size).contains(point);
    m_surface->scene().updateSpotlight(point, inside && m_options.spotlight);
    if (m_options.dimSpotlight)
        m_surface->updateDim(point, inside, spotlightRadius(defaults()));
}

void RecordingEffectsController::handleClick(QPointF at, quint32 time)
{
    // The same press told by the desktop and by our own window is one click.
    if (time != 0 && m_lastClickTime == time)
        return;
    m_lastClickTime = time;
    if (!m_surface)
        return;
    const QPointF point = m_surface->fromGlobal(at);
    if (QRectF(QPointF(), m_surface->size()).contains(point))
        m_surface->scene().ripple(point);
}

void RecordingEffectsController::toggle(Effect effect)
{
    if (!offered(target()).contains(effect))
        return;
    m_options[effect] = !m_options[effect];
    defaults().set(prefKey(effect), m_options[effect]);
    applySources();
    if (onOptionsChange)
        onOptionsChange();
}

void RecordingEffectsController::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused) {
        applySources();
        return;
    }
    if (m_keys) {
        sources().stopKeys();
        m_keys = false;
    }
    if (m_surface)
        m_surface->scene().hideKeyPill();
}

void RecordingEffectsController::close()
{
    m_options = {};
    applySources();
    if (m_surface) {
        m_surface->setShown(false);
        m_surface.reset();
    }
}

void RecordingEffectsController::follow(const QRectF& region)
{
    if (m_surface)
        m_surface->move(region);
}

void RecordingEffectsController::cycleBackdrop()
{
    setBackdrop(nextBackdrop(m_backdrop));
}

void RecordingEffectsController::setBackdrop(LiveAnnotationBackdrop backdrop)
{
    m_backdrop = backdrop;
    if (m_surface)
        m_surface->setBackdrop(backdrop);
}

namespace {
std::unique_ptr<RecordingEffectsController>& armedSlot()
{
    static std::unique_ptr<RecordingEffectsController> slot;
    return slot;
}

bool anyArmingEffectOn(const RecordingEffectsController::Environment& environment)
{
    const Platform::UserDefaults& defaults =
        environment.defaults ? *environment.defaults : Platform::UserDefaults::standard();
    const BuildTarget target = environment.target.value_or(BuildTarget::current());
    const QList<Effect> effects = RecordingEffectsController::running(RecordingEffectsStage::arming, target);
    return std::any_of(effects.begin(), effects.end(), [&defaults](Effect effect) {
        return defaults.boolValue(RecordingEffectsController::prefKey(effect));
    });
}
}  // namespace

RecordingEffectsController* RecordingEffectsController::armedPreview()
{
    return armedSlot().get();
}

void RecordingEffectsController::showArmedPreview(const QRectF& region, Environment environment)
{
    if (!anyArmingEffectOn(environment)) {
        endArmedPreview();
        return;
    }
    std::unique_ptr<RecordingEffectsController>& slot = armedSlot();
    if (slot) {
        slot->follow(region);
        return;
    }
    slot = std::make_unique<RecordingEffectsController>(environment);
    slot->prepare(region, RecordingEffectsStage::arming);
}

void RecordingEffectsController::updateArmedPreview(const QRectF& region)
{
    if (RecordingEffectsController* preview = armedPreview())
        preview->follow(region);
}

void RecordingEffectsController::suspendArmedPreview()
{
    if (RecordingEffectsController* preview = armedPreview(); preview && preview->m_surface)
        preview->m_surface->setShown(false);
}

void RecordingEffectsController::resumeArmedPreview(const QRectF& region)
{
    if (RecordingEffectsController* preview = armedPreview(); preview && preview->m_surface) {
        preview->m_surface->move(region);
        preview->m_surface->setShown(true);
    }
}

void RecordingEffectsController::refreshArmedPreview(const QRectF& region, Environment environment)
{
    RecordingEffectsController* preview = armedPreview();
    if (!preview) {
        showArmedPreview(region, environment);
        return;
    }
    for (Effect effect : running(RecordingEffectsStage::arming, preview->target()))
        preview->m_options[effect] = preview->defaults().boolValue(prefKey(effect));
    if (preview->m_surface)
        preview->m_surface->scene().setHighlight(
            RecordingEffectColor::color(RecordingEffectColor::current(preview->defaults())));
    preview->applySources();
    if (!preview->m_options.any())
        endArmedPreview();
}

void RecordingEffectsController::endArmedPreview()
{
    std::unique_ptr<RecordingEffectsController> preview = std::move(armedSlot());
    if (preview)
        preview->close();
}

}  // namespace NebrikShared
