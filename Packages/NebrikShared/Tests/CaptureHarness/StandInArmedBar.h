#pragma once
// A small stand-in for the recording's armed bar, so that the harness can arm
// a recording of a region before the real bar exists: the format (MP4 or
// GIF), pin after GIF, start, cancel and back to a screenshot. Glyphs and the
// formats' names only. Test support; main thread.
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"

#include <QWidget>

class QToolButton;

namespace CaptureHarness {

class StandInArmedBar final : public QWidget {
public:
    StandInArmedBar(NebrikShared::RecordingArmedBarCallbacks callbacks, NebrikShared::RecordingFormat format,
                    bool pinAfterGIF, QWidget* parent);

    NebrikShared::RecordingFormat format() const;
    bool pinAfterGIF() const;

    // Installs the bar into the process's hand-off with the format and pin the harness was asked for.
    static void install(NebrikShared::RecordingHandOff& handOff, NebrikShared::RecordingFormat format, bool pin);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NebrikShared::RecordingArmedBarCallbacks m_callbacks;
    QToolButton* m_mp4 = nullptr;
    QToolButton* m_gif = nullptr;
    QToolButton* m_pin = nullptr;
    std::optional<QPointF> m_pressAt;
    bool m_dragged = false;
};

}  // namespace CaptureHarness
