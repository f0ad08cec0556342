#pragma once
// The content of one capture card: the capture's picture (or an audio
// recording's waveform and length) on a rounded dark tile; while the pointer
// is over it, a dimming layer with a row of round action buttons and a close
// button. A press on the picture opens the file; a drag either swipes the card
// towards the near screen edge (reported to the controller, which moves the
// window) or carries the file out of the card into another program (the card
// turns invisible while its file travels). The view never moves its window.
#include "NebrikShared/Capture/CaptureCard/CaptureCardEscapeWatcher.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardPanel.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace NebrikShared {

class AnnotationTooltip;
class CaptureFileDragCoordinator;
class CaptureGlyphButton;
class WaveformView;

// Plays an audio card's recording (the recording issue's preview player).
class CaptureCardAudioPreview {
public:
    virtual ~CaptureCardAudioPreview() = default;
    virtual bool isPlaying(const QString& path) const = 0;
    virtual void toggle(const QString& path) = 0;
    // Calls `changed` whenever playback starts or stops, while `context` lives.
    virtual void watch(QObject* context, std::function<void()> changed) = 0;
};

class CaptureCardView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Platform::Scheduler& scheduler;
        AnnotationTooltip* tooltip = nullptr;
        CaptureCardAudioPreview* audio = nullptr;
        // Told the name of each button clicked, before its action (harness).
        std::function<void(const QString& action)> onAction;
    };

    CaptureCardView(CaptureCardItem item, CaptureCardCorner corner, const PanelTheme& theme,
                    CaptureCardViewPorts actions, Services services, QWidget* parent = nullptr);
    ~CaptureCardView() override;

    const CaptureCardItem& item() const { return m_item; }
    bool isHovered() const { return m_hovered; }
    bool isBeingDragged() const { return m_beingDragged; }
    // The action buttons in row order, then the close button; named by symbol.
    QList<CaptureGlyphButton*> buttons() const;
    // An audio card's waveform, when it has one.
    WaveformView* waveform() const { return m_waveform; }
    // The length an audio card shows under its waveform (the recording bar's
    // time text); empty on other cards.
    QString lengthText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildButtons();
    void setHovered(bool hovered);
    void reportHover();
    bool isPreviewing() const;
    void toggleAudio();
    void showPlayback();
    void beginFileDrag(const QMouseEvent& event);
    double swipeOffset(double x, double seconds);
    void resetDrag();

    CaptureCardItem m_item;
    CaptureCardCorner m_corner;
    PanelTheme m_theme;
    CaptureCardViewPorts m_actions;
    Services m_services;
    CaptureFileDragCoordinator* m_drag;
    QList<CaptureGlyphButton*> m_rowButtons;
    CaptureGlyphButton* m_playButton = nullptr;
    CaptureGlyphButton* m_closeButton = nullptr;
    WaveformView* m_waveform = nullptr;
    bool m_hovered = false;
    bool m_beingDragged = false;
    // The current press: where it began (widget and global), and what the drag became.
    std::optional<QPointF> m_pressAt;
    std::optional<CaptureCardDragMode> m_dragMode;
    std::optional<double> m_swipeAnchorX;
    std::optional<std::pair<double, double>> m_swipeSample;  // x, seconds
    double m_swipeVelocity = 0;
    bool m_swipeCancelled = false;
    CaptureCardEscapeWatcher m_escape;
};

}  // namespace NebrikShared
