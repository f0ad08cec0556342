#include "NebrikShared/Capture/Screenshot/ScreenshotHintPresenter.h"

#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

using namespace ScreenshotHintPlacement;

ScreenshotHintPresenter::ScreenshotHintPresenter(Hooks hooks)
    : m_hooks(std::move(hooks)), m_self(std::make_shared<ScreenshotHintPresenter*>(this))
{}

ScreenshotHintPresenter::~ScreenshotHintPresenter() = default;

void ScreenshotHintPresenter::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    std::weak_ptr<ScreenshotHintPresenter*> weak = m_self;
    m_hooks.post([weak] {
        if (const auto self = weak.lock()) {
            (*self)->m_refreshScheduled = false;
            (*self)->update();
        }
    });
}

void ScreenshotHintPresenter::update()
{
    const Inputs inputs = m_hooks.inputs();
    const std::optional<HintPanelState> wanted = desiredState(inputs);
    if (!wanted) {
        hide();
        return;
    }
    if (!m_surface)
        m_surface = m_hooks.makeSurface();
    m_surface->bringToFront();
    if (wanted != m_state) {
        m_state = wanted;
        m_surface->apply(HintPanelContent::content(*wanted));
    }
    const QSizeF size = m_surface->size();
    const QSizeF bounds = m_hooks.bounds();
    const std::optional<Corner> chosen = chooseCorner(size, bounds, obstacles(inputs), m_corner);
    if (!chosen) {
        hide();
        return;
    }
    const bool move = m_corner && *m_corner != *chosen && m_surface->alpha() > 0;
    m_corner = chosen;
    const QPointF origin = frameAt(*chosen, size, bounds).topLeft();
    if (m_surface->alpha() <= 0) {
        m_surface->setOrigin(origin);
        m_surface->fadeTo(1, fadeInSeconds);
    } else if (!move) {
        m_surface->setOrigin(origin);
        // Shown again while a hide was fading it out: it comes back.
        if (m_surface->fadingOut())
            m_surface->fadeTo(1, fadeInSeconds);
    } else {
        std::weak_ptr<ScreenshotHintPresenter*> weak = m_self;
        const Corner target = *chosen;
        m_surface->fadeTo(0, fadeOutSeconds, [weak, target, origin] {
            const auto self = weak.lock();
            if (!self || !(*self)->m_surface || (*self)->m_corner != target)
                return;
            (*self)->m_surface->setOrigin(origin);
            (*self)->m_surface->fadeTo(1, fadeOutSeconds);
        });
    }
}

void ScreenshotHintPresenter::hide()
{
    m_corner.reset();
    if (m_surface && m_surface->alpha() > 0 && !m_surface->fadingOut())
        m_surface->fadeTo(0, fadeOutSeconds);
}

bool ScreenshotHintPresenter::toggleHidden(Platform::UserDefaults& defaults)
{
    const bool hidden = !defaults.boolValue(hiddenKey);
    defaults.set(hiddenKey, hidden);
    return hidden;
}

}  // namespace NebrikShared
