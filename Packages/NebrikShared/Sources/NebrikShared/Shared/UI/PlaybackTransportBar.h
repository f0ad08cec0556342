#pragma once
// The compact control row of a MediaPlayback: play/pause, a scrub slider, the
// elapsed and total time, and optionally a mute button, on a translucent
// capsule. It keeps no state of its own: it redraws from the playback whenever
// the playback announces a change, and dragging the slider runs the playback's
// scrub protocol (beginScrub, scrub for each value, endScrub).
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QSlider;
class QToolButton;

namespace NebrikShared {

class MediaPlayback;

class PlaybackTransportBar final : public QWidget {
    Q_OBJECT
public:
    PlaybackTransportBar(MediaPlayback& playback, int sliderWidth, bool showsMuteToggle,
                         std::function<void(bool muted)> onMuteToggled = {}, QWidget* parent = nullptr);

    // "elapsed / total"; 0:00 / 0:00 while the duration is unknown.
    static QString timeText(double progress, double duration);

    QToolButton* playButton() const { return m_play; }
    QToolButton* muteButton() const { return m_mute; }
    QSlider* slider() const { return m_slider; }
    QLabel* timeLabel() const { return m_time; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<MediaPlayback> m_playback;
    std::function<void(bool)> m_onMuteToggled;
    QToolButton* m_play;
    QSlider* m_slider;
    QLabel* m_time;
    QToolButton* m_mute = nullptr;
};

}  // namespace NebrikShared
