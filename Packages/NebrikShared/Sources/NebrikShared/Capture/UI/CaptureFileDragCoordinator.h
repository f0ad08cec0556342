#pragma once
// Starts a drag of a capture's files (or, with none, of its picture) from a
// widget, offering only the copy action, and reports when it begins and how
// it ended. QDrag::exec runs a nested event loop in which timers fire: the
// caller must not destroy the source widget while it runs (defer removal,
// use deleteLater); the code after exec is guarded here. Main thread.
#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>

class QMouseEvent;
class QWidget;

namespace NebrikShared {

class CaptureFileDragCoordinator final : public QObject {
    Q_OBJECT
public:
    explicit CaptureFileDragCoordinator(QObject* parent = nullptr) : QObject(parent) {}

    bool isDragging() const { return m_dragging; }
    std::function<void()> onSessionBegan;
    // True when the drop was accepted with an action; false when refused or
    // cancelled. A drop onto another program is answered once that program
    // has said whether it took it (at most dropAnswerWaitMs later).
    std::function<void(bool accepted)> onSessionEnded;
    static constexpr int dropAnswerWaitMs = 2000;

    // Only from the source's handling of a mouse move with the left button
    // held; false (and nothing called) otherwise, while dragging, or with
    // neither files nor picture. The picture is fanned out for several files.
    bool begin(const QStringList& paths, const QImage& image, QWidget& source, const QMouseEvent& current);
    void end() { m_dragging = false; }

private:
    bool m_dragging = false;
};

}  // namespace NebrikShared
