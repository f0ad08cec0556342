#pragma once
// The overlay widget's side of its session's parts: the windows it owns (the
// inline stage, the armed bar), its drawing and the pointer. Private to the
// overlay's own files.
#include "NebrikShared/Capture/Screenshot/RegionOverlayHooks.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"

namespace NebrikShared {

class RegionOverlayWindow::Parts final : public RegionOverlayHooks::Widget {
public:
    explicit Parts(RegionOverlayWindow& overlay) : m_overlay(overlay) {}

    bool isActive() const override { return m_overlay.m_active; }
    bool isShown() const override { return m_overlay.isVisible(); }
    void repaint() override { m_overlay.update(); }
    void repaint(const QRectF& view) override;
    void refreshHints() override { m_overlay.scheduleHintRefresh(); }
    void toggleHints() override { m_overlay.toggleHints(); }
    QPointF pointer() const override;
    void warp(QPointF view) override;
    void beep() override;
    void takeFocus() override { m_overlay.setFocus(Qt::OtherFocusReason); }
    void retakeKeyboard() override;
    QImage frozenImage() const override { return m_overlay.m_frozen.image; }

    bool hasStage() const override { return !m_overlay.m_stage.isNull(); }
    void openStage(const QRectF& rect, const QImage& image, RegionOverlayHooks::StageActions actions) override;
    void closeStage() override;
    void setStageChromeHidden(bool hidden) override;
    void dropStageBarPlaceOverlapping(const QRectF& rect) override;
    void applyStageRegionChange(const QRectF& from, const QRectF& to, const QImage& base) override;
    void finishStage(AnnotationAction action) override { m_overlay.finish(action); }
    bool stageEditsText() const override;
    bool stageIdleWithSelectionTool() const override;

    bool hasArmedBar() const override { return !m_overlay.m_arming.isNull(); }
    void openArmedBar(const QRectF& rect, std::optional<uint32_t> window, RecordingHandOff* handOff,
                      RegionOverlayHooks::ArmedBarActions actions) override;
    void closeArmedBar() override;
    void setArmedBarHidden(bool hidden) override;
    void setArmedRegion(const QRectF& rect) override;
    std::optional<RegionOverlayHooks::ArmedStart> armedStart() const override;

private:
    RegionOverlayWindow& m_overlay;
};

}  // namespace NebrikShared
