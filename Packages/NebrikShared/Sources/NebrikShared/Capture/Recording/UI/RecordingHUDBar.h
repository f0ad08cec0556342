#pragma once
// The control bar of a running recording: a dot, the time, the format, the
// sound meter when sound is recorded, then draw, effects, camera, pause,
// cancel and stop. It only shows the model and calls the actions; the panel
// around it places it. Main thread only.
#include "NebrikShared/Capture/Recording/RecordingControllerPorts.h"

#include <QWidget>
#include <functional>

class QLabel;
class QVariantAnimation;

namespace NebrikShared {

class AnnotationTooltip;
class BarButton;
class BarSplitButton;
class RecordingHUDModel;

// Five capsules that light by level; changes glide over 0.08 s.
class AudioLevelMeter final : public QWidget {
public:
    explicit AudioLevelMeter(QWidget* parent = nullptr);
    void setLevel(double level);
    double shownLevel() const { return m_shown; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_animation;
    double m_shown = 0;
};

// The bars' recording dot, 8 × 8: red, orange while paused.
class RecordingDot final : public QWidget {
public:
    RecordingDot(std::function<bool()> isPaused, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<bool()> m_isPaused;
};

// The bars' elapsed time: 13 px, semibold, digits of one width.
QLabel* makeRecordingTimeLabel(QWidget* parent);
// The bars' sign in the meter's place while the sound server is gone (hidden
// at first): a sign, as a bar has no room for words; its name and tooltip say it.
QLabel* makeSoundLostSign(QWidget* parent);

// The bars' dark rounded panel (radius 10), and without a compositor the
// mask that rounds its corners.
void paintRecordingPanel(QWidget& panel);
void maskRecordingPanel(QWidget& panel);

class RecordingHUDBar final : public QWidget {
public:
    RecordingHUDBar(RecordingHUDModel& model, RecordingBarPorts actions, AnnotationTooltip& tooltip,
                    QWidget* parent = nullptr);

    BarButton* pauseButton() const { return m_pause; }
    BarButton* stopButton() const { return m_stop; }
    BarButton* cancelButton() const { return m_cancel; }
    AudioLevelMeter* meter() const { return m_meter; }
    QLabel* timeLabel() const { return m_time; }

private:
    void refresh();

    RecordingHUDModel& m_model;
    RecordingBarPorts m_actions;
    QLabel* m_time = nullptr;
    AudioLevelMeter* m_meter = nullptr;
    QLabel* m_soundLost = nullptr;
    BarButton* m_annotate = nullptr;
    BarButton* m_effects = nullptr;
    BarSplitButton* m_camera = nullptr;
    BarButton* m_pause = nullptr;
    BarButton* m_cancel = nullptr;
    BarButton* m_stop = nullptr;
};

}  // namespace NebrikShared
