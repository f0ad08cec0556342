#pragma once
// The glowing frame along a screen's edges that tells the presenter that the
// pointer now draws. A click-through window the size of the screen, cut to the
// 16-point band along its edges (so it shows without a compositor too and
// leaves the rest of the screen to the server), faded in and out through the
// window's opacity over 0.15 s. It is made hidden. Main thread only.
#include <QRectF>
#include <QWidget>

class QVariantAnimation;

namespace Platform {
class FloatingWindow;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class PresentationFrameIndicator final : public QWidget {
public:
    // The band the window keeps, in points from each edge.
    static constexpr int bandWidth = 16;
    static constexpr double fadeSeconds = 0.15;

    // `screenFrame`: the screen's whole frame, global points, y up.
    PresentationFrameIndicator(const QRectF& screenFrame, Platform::WindowStack& stack);
    ~PresentationFrameIndicator() override;

    // Fades in (showing the window first) or out (hiding it once the fade
    // ends, unless a show came meanwhile).
    void setFrameVisible(bool visible);
    bool isShown() const { return m_wanted; }
    double opacity() const;
    Platform::FloatingWindow& floating() const { return *m_floating; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fadeTo(double opacity);

    Platform::FloatingWindow* m_floating = nullptr;
    QVariantAnimation* m_fade = nullptr;
    bool m_wanted = false;
};

}  // namespace NebrikShared
