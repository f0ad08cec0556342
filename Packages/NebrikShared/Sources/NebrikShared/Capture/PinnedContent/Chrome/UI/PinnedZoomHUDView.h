#pragma once
// The zoom display on screen: a passive overlay window (never focused, never
// taking the pointer, above everything) that draws the model's label, a white
// semibold percentage on a black capsule at 55 %, where the model puts it.
#include <QPointer>
#include <QWidget>

namespace Platform {
class FloatingWindow;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class PinnedImageZoomHUDWindow;

class PinnedZoomHUDView final : public QWidget {
    Q_OBJECT
public:
    // A top-level window of its own; its owner (the sticker panel) deletes it.
    PinnedZoomHUDView(PinnedImageZoomHUDWindow& model, Platform::WindowStack& stack);
    ~PinnedZoomHUDView() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<PinnedImageZoomHUDWindow> m_model;
    Platform::FloatingWindow* m_floating = nullptr;
};

}  // namespace NebrikShared
