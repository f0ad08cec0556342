#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWheel.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/GlobalWheelMonitor.h"

#include <QPointer>
#include <utility>

namespace NebrikShared {

namespace {

bool contains(const QRectF& rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

}  // namespace

PinnedStickerWheel::PinnedStickerWheel(const PinnedContentPayload& payload, PinnedImageSessionController& session,
                                       PinnedStickerMagnifyEventRouter* pinches, QObject& owner, Sticker sticker)
    : m_payload(payload), m_session(session), m_pinches(pinches), m_owner(owner), m_sticker(std::move(sticker))
{}

PinnedStickerWheel::~PinnedStickerWheel()
{
    remove();
}

bool PinnedStickerWheel::wheel(const PinnedStickerWheelStep& step)
{
    // While editing, fading and zooming the sticker stay quiet.
    if (m_sticker.isEditing())
        return false;
    return commandWheel(step) || optionZoomWheel(step);
}

bool PinnedStickerWheel::commandWheel(const PinnedStickerWheelStep& step)
{
    if (!Platform::CommandKey::isCommandHeld(step.modifiers))
        return false;
    if (step.deltaY == 0 || !m_sticker.hasWindow() || !m_session.isVisible() ||
        !contains(m_sticker.pointerRegion(), step.pointer))
        return false;
    m_session.applyOpacityScroll(step.deltaY, step.precise);
    m_sticker.revealControls();
    return true;
}

bool PinnedStickerWheel::optionZoomWheel(const PinnedStickerWheelStep& step)
{
    if (m_payload.kind() != PinnedContentPayload::Kind::text || !Platform::CommandKey::isOptionHeld(step.modifiers))
        return false;
    if (step.deltaY == 0 || !m_sticker.hasWindow() || !m_session.isVisible() ||
        !contains(m_sticker.pointerRegion(), step.pointer))
        return false;
    m_session.applyScroll(step.deltaY, step.precise, step.pointer);
    m_sticker.revealControls();
    return true;
}

bool PinnedStickerWheel::magnify(double magnification, QPointF pointer)
{
    if (m_sticker.isEditing())
        return false;
    if (!m_sticker.hasWindow() || !m_session.isVisible() ||
        PinnedStickerOpacityRange::isFullyTransparent(m_session.opacity()) || !contains(m_session.frame(), pointer))
        return false;
    if (!m_sticker.isFrontmostAt(pointer) || magnification == 0)
        return false;
    m_session.applyMagnify(magnification, pointer);
    return true;
}

void PinnedStickerWheel::install()
{
    if (!m_installed) {
        m_installed = true;
        const QPointer<PinnedStickerWheel> self(this);
        if (m_pinches)
            m_pinches->registerOwner(&m_owner, [self](double magnification, QPointF pointer) {
                return self && self->magnify(magnification, pointer);
            });
        connect(&m_session, &PinnedImageSessionController::changed, this,
                &PinnedStickerWheel::updateGlobalWheelMonitor);
    }
    updateGlobalWheelMonitor();
}

void PinnedStickerWheel::remove()
{
    if (m_pinches)
        m_pinches->unregisterOwner(&m_owner);
    if (m_globalWheelToken)
        Platform::GlobalWheelMonitor::remove(*std::exchange(m_globalWheelToken, std::nullopt));
}

// A sticker that lets clicks through gets no wheel events of its own: they go
// to the window below. While it is that transparent, it watches the wheel
// desktop-wide, so that Command-wheel can bring it back; also while Command
// reveals it, since the wheel may still reach a window that covers it, or
// come before the reveal has taken the pointer back.
void PinnedStickerWheel::updateGlobalWheelMonitor()
{
    const bool watches = m_sticker.hasWindow() && m_session.isVisible() &&
                         PinnedStickerOpacityRange::isFullyTransparent(m_session.opacity());
    if (watches == m_globalWheelToken.has_value())
        return;
    if (!watches) {
        Platform::GlobalWheelMonitor::remove(*std::exchange(m_globalWheelToken, std::nullopt));
        return;
    }
    const QPointer<PinnedStickerWheel> self(this);
    m_globalWheelToken = Platform::GlobalWheelMonitor::add([self](const Platform::GlobalWheelEvent& event) {
        if (self && event.deltaY != 0)
            self->wheel({event.deltaY, false, event.modifiers, Platform::ScreenGeometry::fromQt(event.position)});
    });
}

}  // namespace NebrikShared
