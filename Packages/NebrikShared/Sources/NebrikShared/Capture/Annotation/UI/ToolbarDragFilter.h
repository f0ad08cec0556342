#pragma once
// Drags a floating toolbar by any point of it: watches the toolbar and its
// controls, and once a press has moved 4 points (ToolbarDragTracker) reports
// each move to `onDrag` (translation since the press in Qt's global points, y
// down; isFirst once per drag) and the release to `onDragEnded`; that release
// is then no click. Controls that take their own drags (sliders, glyph
// toggles: property "stikto.ownsDrag") are left alone. Without `onDrag`
// nothing is watched for. Main thread only.
#include "NebrikShared/Capture/Annotation/ToolbarDragTracker.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <functional>

class QWidget;

namespace NebrikShared {

class ToolbarDragFilter final : public QObject {
    Q_OBJECT
public:
    explicit ToolbarDragFilter(QObject* parent = nullptr);

    // Watches the widget and everything in it now.
    void watch(QWidget& root);

    std::function<void(QSizeF translation, bool isFirst)> onDrag;
    std::function<void()> onDragEnded;

    bool isDragging() const { return m_tracker.isDragging(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolbarDragTracker m_tracker;
    QPointer<QWidget> m_pressed;
};

}  // namespace NebrikShared
