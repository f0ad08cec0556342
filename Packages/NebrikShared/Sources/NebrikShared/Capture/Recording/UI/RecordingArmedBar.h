#pragma once
// The two-row bar beside a chosen region before a recording starts: format,
// pin after GIF, switch to screenshot, cancel and Start in the first row; frame
// rate, scale, countdown, cursor, the offered effects, the camera and (for
// MP4) system sound and microphone in the second. Every choice goes straight
// to the model, which stores it; the bar shows the model's values as they
// change. It has no window, background or keys of its own: its host places it
// beside the region and moves it when it is dragged. Main thread only.
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;

namespace NebrikShared {

class AnnotationTooltip;
class BarButton;
class BarSplitButton;
class CompactToggle;
class IconValuePicker;
class RecordingArmedModel;
class StartRecordingButton;
class ToolbarDragFilter;

class RecordingArmedBar final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onStart;
        std::function<void()> onCancel;
        // Absent: no switch-to-screenshot button.
        std::function<void()> onSwitchToScreenshot;
        // The camera button's chevron; the host decides where the menu shows.
        std::function<void()> onCameraMenu;
        // The translation since the drag began (Qt's global points, y down),
        // true for its first change. Absent: the bar is not dragged.
        std::function<void(QSizeF translation, bool isFirst)> onDrag;
        std::function<void()> onDragEnded;
    };

    RecordingArmedBar(std::shared_ptr<RecordingArmedModel> model, AnnotationTooltip& tooltip, Callbacks callbacks,
                      QWidget* parent = nullptr);
    ~RecordingArmedBar() override;

    RecordingArmedModel& model() const { return *m_model; }
    // The controls, in the order shown; those not shown now are hidden.
    QList<QWidget*> firstRow() const;
    QList<QWidget*> secondRow() const;
    IconValuePicker* ratePicker() const { return m_rate; }
    IconValuePicker* scalePicker() const { return m_scale; }
    IconValuePicker* countdownPicker() const { return m_countdown; }
    StartRecordingButton* startButton() const { return m_start; }
    BarSplitButton* cameraButton() const { return m_camera; }
    QPushButton* formatSegment(int index) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // The format segments in the colours of the palette the host gives.
    void styleSegments();

    std::shared_ptr<RecordingArmedModel> m_model;
    Callbacks m_callbacks;
    QList<QWidget*> m_firstRow;
    QList<QWidget*> m_secondRow;
    QPushButton* m_mp4 = nullptr;
    QPushButton* m_gif = nullptr;
    BarButton* m_pin = nullptr;
    StartRecordingButton* m_start = nullptr;
    IconValuePicker* m_rate = nullptr;
    IconValuePicker* m_scale = nullptr;
    IconValuePicker* m_countdown = nullptr;
    CompactToggle* m_cursor = nullptr;
    QList<CompactToggle*> m_effects;
    BarSplitButton* m_camera = nullptr;
    QWidget* m_audioDivider = nullptr;
    CompactToggle* m_systemAudio = nullptr;
    CompactToggle* m_mic = nullptr;
    ToolbarDragFilter* m_drag = nullptr;
};

}  // namespace NebrikShared
