#include "NebrikShared/Capture/Screenshot/UI/RegionRecordArming.h"

#include "NebrikShared/Capture/Screenshot/UI/RegionFloatingBar.h"

#include <QWidget>

namespace NebrikShared {

namespace Placement = RegionToolbarPlacement;

RegionRecordArming* RegionRecordArming::arm(QWidget& overlay, QSizeF bounds, const QRectF& region,
                                            std::optional<uint32_t> window, RecordingHandOff* handOff, Hooks hooks)
{
    return new RegionRecordArming(overlay, bounds, region, window, handOff, std::move(hooks));
}

RegionRecordArming::RegionRecordArming(QWidget& overlay, QSizeF bounds, const QRectF& region,
                                       std::optional<uint32_t> window, RecordingHandOff* handOff, Hooks hooks)
    : QObject(&overlay)
    , m_bounds(bounds)
    , m_region(region)
    , m_window(window)
    , m_handOff(handOff)
    , m_hooks(std::move(hooks))
{
    const QPointer<RegionRecordArming> self(this);
    RecordingArmedBarPorts callbacks;
    callbacks.onStart = [self] {
        if (self && self->m_hooks.onStart)
            self->m_hooks.onStart();
    };
    callbacks.onCancel = [self] {
        if (self && self->m_hooks.onCancel)
            self->m_hooks.onCancel();
    };
    callbacks.onSwitchToScreenshot = [self] {
        if (self && self->m_hooks.onSwitchToScreenshot)
            self->m_hooks.onSwitchToScreenshot();
    };
    callbacks.onCameraMenu = [self] {
        if (self && self->m_hooks.onCameraMenu)
            self->m_hooks.onCameraMenu();
    };
    callbacks.onCameraChanged = [self](bool on) {
        if (self && self->m_hooks.onCameraChanged)
            self->m_hooks.onCameraChanged(on);
    };
    callbacks.onEffectsChanged = [self] {
        if (self && self->m_hooks.onEffectsChanged)
            self->m_hooks.onEffectsChanged();
    };
    callbacks.onDrag = [self](QSizeF translation, bool isFirst) {
        if (!self)
            return;
        if (const std::optional<QRectF> frame = self->barFrame()) {
            self->m_manualAnchor = self->m_drag.move(*frame, translation, isFirst);
            self->layoutBar();
        }
    };
    callbacks.onDragEnded = [self] {
        if (self)
            self->m_drag.anchor.reset();
    };
    QWidget* content = handOff ? handOff->makeArmedBar(std::move(callbacks), &overlay) : nullptr;
    if (!content)
        return;
    m_bar = new RegionFloatingBar(content, Placement::recordingMinWidth, &overlay);
    // The recording picker's overlay shows the live screen: its text must not
    // read through the bar's labels.
    m_bar->setOpaque(true);
    m_bar->show();
    layoutBar();
}

RegionRecordArming::~RegionRecordArming()
{
    delete m_bar.data();
}

RecordingFormat RegionRecordArming::format() const
{
    return m_handOff ? m_handOff->armedFormat() : RecordingFormat::mp4;
}

bool RegionRecordArming::pinAfterGIF() const
{
    return m_handOff && m_handOff->armedPinAfterGIF();
}

RegionFloatingBar* RegionRecordArming::bar() const
{
    return m_bar.data();
}

std::optional<QRectF> RegionRecordArming::barFrame() const
{
    return m_bar ? m_bar->viewFrame(m_bounds.height()) : std::nullopt;
}

void RegionRecordArming::layoutBar()
{
    if (m_bar && m_hooks.toWidget)
        m_bar->placeBy(m_region, m_bounds, m_manualAnchor, m_hooks.toWidget);
}

void RegionRecordArming::setRegion(const QRectF& region)
{
    m_region = region;
    m_window.reset();
    if (m_manualAnchor && m_bar &&
        Placement::manualFrame(m_bar->fittingSize(), *m_manualAnchor, m_bounds).intersects(region))
        m_manualAnchor.reset();
    layoutBar();
}

void RegionRecordArming::setBarHidden(bool hidden)
{
    if (m_bar)
        m_bar->setVisible(!hidden);
}

QString RegionRecordArming::startLogLine(RecordingFormat format, bool pinAfterGIF)
{
    return QStringLiteral("gifPin armed start: format=%1 pin=%2")
        .arg(format == RecordingFormat::gif ? QStringLiteral("gif") : QStringLiteral("mp4"),
             pinAfterGIF ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace NebrikShared
