// The overlay's side of an armed recording: arming a committed region, starting
// it, and switching a committed region between annotation, recording and
// scroll capture, and the camera and effects previews over an armed region.
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Screenshot/RegionArmedPreviews.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionRecordArming.h"

#include <limits>

namespace NebrikShared {

RegionRecordArming* RegionOverlayWindow::recordArming() const
{
    return m_arming.data();
}

RecordingHandOff& RegionOverlayWindow::recordingHandOff() const
{
    static RecordingHandOff withoutBar;
    return m_services.recording ? *m_services.recording : withoutBar;
}

void RegionOverlayWindow::beginRecordArming(const QRectF& rect, std::optional<uint32_t> window)
{
    if (!m_handler)
        return;
    tearDownSessionUI();
    m_handler->setMode(RegionSessionMode::record);
    m_completion->setMode(RegionSessionMode::record);
    m_handler->enterAnnotating(rect);
    m_handler->setCornerRadius(0);
    RegionRecordArming::Hooks hooks;
    hooks.toWidget = [this](const QRectF& view) { return toWidget(view); };
    hooks.onStart = [this] { startRecordingFromArmed(); };
    hooks.onCancel = [this] { cancel(); };
    hooks.onSwitchToScreenshot = [this] { switchToScreenshot(); };
    hooks.onCameraMenu = [this] { m_previews->presentCameraMenu(); };
    hooks.onCameraChanged = [this](bool on) { m_previews->updateCameraPreview(on); };
    hooks.onEffectsChanged = [this] { m_previews->refreshEffectsPreview(); };
    RecordingHandOff& handOff = recordingHandOff();
    m_arming = RegionRecordArming::arm(*this, m_screen.frame.size(), rect, window, handOff, std::move(hooks));
    m_previews->updateCameraPreview(handOff.armedCamera && handOff.armedCamera());
    m_previews->refreshEffectsPreview();
    setFocus(Qt::OtherFocusReason);
    if (m_setup.events.onBeganAnnotation)
        m_setup.events.onBeganAnnotation();
    update();
}

void RegionOverlayWindow::startRecordingFromArmed()
{
    if (!m_active || !m_handler || !m_arming || m_handler->mode() != RegionSessionMode::record)
        return;
    const std::optional<QRectF> committed = m_handler->committedSelection();
    if (!committed || !m_setup.events.onRecordStart)
        return;
    const RecordingFormat format = m_arming->format();
    const bool pin = m_arming->pinAfterGIF();
    ScreenshotDiagnostics::log(RegionRecordArming::startLogLine(format, pin));
    m_setup.events.onRecordStart(committed->translated(m_screen.frame.topLeft()), m_arming->window(), format, pin);
}

void RegionOverlayWindow::switchToRecording()
{
    if (!m_handler || m_handler->mode() != RegionSessionMode::annotate)
        return;
    const std::optional<QRectF> committed = m_handler->committedSelection();
    if (!committed || !m_stage)
        return;
    beginRecordArming(*committed, std::nullopt);
}

void RegionOverlayWindow::switchToScreenshot()
{
    if (!m_handler || m_handler->mode() != RegionSessionMode::record)
        return;
    const std::optional<QRectF> committed = m_handler->committedSelection();
    if (!committed)
        return;
    const std::optional<QImage> image = m_completion->croppedImage(*committed);
    if (!image)
        return;
    tearDownSessionUI();
    m_handler->setMode(RegionSessionMode::annotate);
    m_completion->setMode(RegionSessionMode::annotate);
    m_handler->setCornerRadius(8.0);
    m_completion->setComposition(CaptureComposition(CaptureComposition::Layer::backdrop(*image, *committed)));
    beginAnnotation(*committed, *image);
}

void RegionOverlayWindow::switchToScrollCapture()
{
    if (!m_handler || !m_setup.events.onScrollRegion)
        return;
    if (const std::optional<QRectF> committed = m_handler->committedSelection())
        m_setup.events.onScrollRegion(committed->translated(m_screen.frame.topLeft()), std::nullopt);
}

void RegionOverlayWindow::tearDownSessionUI()
{
    m_previews->tearDownSessionUI([this] {
        tearDownStage();
        tearDownArming();
    });
}

void RegionOverlayWindow::tearDownArming()
{
    if (!m_arming)
        return;
    RegionRecordArming* arming = m_arming.data();
    m_arming.clear();
    arming->setBarHidden(true);
    // The bar's own button may be the caller.
    arming->deleteLater();
}

}  // namespace NebrikShared
