#pragma once
// Notes that a widget painted: the benchmarks wait for a window's first frame.
#include <QEvent>
#include <QObject>

class PaintWatcher final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};
