#pragma once
// For the editor's test programs: prints "drag at X Y" (root pixels) for each
// position a drag over the program reports. A drop lands at the last position
// the drag source sent, so a scenario waits for the target's before releasing.
#include <QDropEvent>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>

class DragPositionReporter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter)
            if (const auto* widget = qobject_cast<QWidget*>(watched)) {
                const QPoint at = widget->mapToGlobal(static_cast<QDropEvent*>(event)->position().toPoint());
                std::printf("drag at %d %d\n", at.x(), at.y());
                std::fflush(stdout);
            }
        return false;
    }
};
