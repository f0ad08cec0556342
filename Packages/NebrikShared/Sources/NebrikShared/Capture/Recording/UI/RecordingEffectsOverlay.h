#pragma once
// The effects overlay on this desktop: a click-through capture window over the
// region (empty input region) holding the backdrop, the dimmed spotlight and
// the effects view, which paints the effects scene with QPainter and repaints
// only what changed. Its X window is named "effects overlay".
#include "NebrikShared/Capture/Recording/RecordingControllerPorts.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"

#include <QWidget>

namespace Platform {
class FloatingWindow;
class Scheduler;
class UserDefaults;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class LiveBackdropView;
class LiveSpotlightView;

// Paints the scene; takes no input.
class RecordingEffectsView final : public QWidget {
public:
    RecordingEffectsView(RecordingEffectsScene& scene, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordingEffectsScene& m_scene;
};

class RecordingEffectsWindow final : public QWidget, public RecordingEffectsSurface {
public:
    static inline const QString windowName = QStringLiteral("effects overlay");

    // Its scene animates by `scheduler`; the window joins `stack`.
    RecordingEffectsWindow(const QRectF& region, RecordingEffectsStage stage, Platform::Scheduler& scheduler,
                           Platform::WindowStack& stack);
    ~RecordingEffectsWindow() override;

    RecordingEffectsScene& scene() override { return m_scene; }
    void move(const QRectF& region) override;
    void setShown(bool shown) override;
    QSizeF size() const override { return QWidget::size(); }
    QPointF fromGlobal(QPointF global) const override;
    std::optional<uint32_t> windowID() const override;
    void setDimOn(bool on) override;
    void updateDim(QPointF at, bool visible, double radius) override;
    void setBackdrop(LiveAnnotationBackdrop backdrop) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RecordingEffectsScene m_scene;
    Platform::FloatingWindow* m_floating = nullptr;
    LiveBackdropView* m_backdrop = nullptr;
    LiveSpotlightView* m_spotlight = nullptr;
    RecordingEffectsView* m_effects = nullptr;
};

// The effects menu: one checkable row per offered effect as `options` has
// it, below `near` (global points, y up) or above it where the screen ends,
// or at the pointer. Its window is named "effects menu". The chosen effect;
// nothing when the menu was closed.
std::optional<RecordingEffectsController::Effect> chooseEffect(const RecordingEffectsController::Options& options,
                                                               const std::optional<QRectF>& near);

// A recording's effects on this desktop, its switches in `defaults`, its
// windows in `stack`; unavailable without a compositor.
std::shared_ptr<RecordingEffectsPort> makeRecordingEffectsPort(Platform::UserDefaults& defaults,
                                                               Platform::Scheduler& scheduler,
                                                               Platform::WindowStack& stack);

}  // namespace NebrikShared
