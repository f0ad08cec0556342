#pragma once
// The presentation's cursor highlight, spotlight, click ripples and key
// display over its surfaces, drawn on the surface under the pointer only: a
// 60 Hz pointer tick while the highlight or the spotlight is on, the clicks
// while the ripple is on, the keys typed anywhere while the key display is on.
// The switches, colour and radius are read from the preferences at every
// refresh; switching them is the presentation controller's. It has no window
// of its own and asks for the surfaces each time. Main thread only.
#include "NebrikShared/Presentation/PresentationPorts.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QColor>
#include <functional>
#include <memory>

namespace NebrikShared {

class RecordingEffectsSources;

class PresentationEffectsCoordinator final : public PresentationEffectsPort {
public:
    using Surfaces = std::function<QList<PresentationSurfacePort*>()>;
    struct MenuEntry {
        QString title;
        bool isOn = false;
        int tag = 0;
        QString key;
    };

    PresentationEffectsCoordinator(Surfaces surfaces, std::shared_ptr<RecordingEffectsSources> sources,
                                   Platform::Scheduler& clock, Platform::UserDefaults& defaults,
                                   const BuildTarget& target = BuildTarget::current());
    ~PresentationEffectsCoordinator() override;

    void refresh() override;
    void stop() override;
    void adopt(PresentationSurfacePort& surface) override;
    QHash<PresentationEffect, bool> options() const override { return m_options; }

    static QList<MenuEntry> menuEntries(const std::function<bool(PresentationEffect)>& isOn,
                                        const BuildTarget& target = BuildTarget::current());
    // "presentation.effects.color": yellow when unset.
    static QColor color(const Platform::UserDefaults& defaults);

    bool isTicking() const { return m_ticking; }
    bool isWatchingClicks() const { return m_watchingClicks; }
    bool isWatchingKeys() const { return m_watchingKeys; }
    // One tick of the pointer (the timer's; tests call it).
    void tickPointer();

private:
    bool isOn(PresentationEffect effect) const { return m_options.value(effect, false); }
    void applySources();
    void scheduleTick();
    PresentationSurfacePort* surfaceUnder(QPointF global, const QList<PresentationSurfacePort*>& surfaces) const;
    void clicked(QPointF at, quint32 time);
    void typed(const QString& label, bool isPlain);

    Surfaces m_surfaces;
    std::shared_ptr<RecordingEffectsSources> m_sources;
    Platform::Scheduler& m_clock;
    Platform::UserDefaults& m_defaults;
    BuildTarget m_target;
    QHash<PresentationEffect, bool> m_options;
    bool m_ticking = false;
    Platform::ScheduledAction m_tick;
    bool m_watchingClicks = false;
    std::optional<quint32> m_lastClickTime;
    bool m_watchingKeys = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
