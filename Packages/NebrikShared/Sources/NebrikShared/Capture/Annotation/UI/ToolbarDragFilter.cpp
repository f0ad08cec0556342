#include "NebrikShared/Capture/Annotation/UI/ToolbarDragFilter.h"

#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

namespace NebrikShared {

namespace {

bool ownsDrag(const QObject& object)
{
    return object.property("stikto.ownsDrag").toBool();
}

}  // namespace

ToolbarDragFilter::ToolbarDragFilter(QObject* parent) : QObject(parent) {}

void ToolbarDragFilter::watch(QWidget& root)
{
    if (ownsDrag(root))
        return;
    root.removeEventFilter(this);
    root.installEventFilter(this);
    for (QWidget* child : root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        watch(*child);
}

bool ToolbarDragFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!onDrag)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !m_pressed) {
            m_pressed = qobject_cast<QWidget*>(watched);
            m_tracker.press(mouse->globalPosition());
        }
        return false;
    }
    case QEvent::MouseMove: {
        if (watched != m_pressed)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (const auto step = m_tracker.move(mouse->globalPosition())) {
            onDrag(step->translation, step->isFirst);
            return true;
        }
        return m_tracker.isDragging();
    }
    case QEvent::MouseButtonRelease: {
        if (watched != m_pressed || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_pressed = nullptr;
        if (m_tracker.release()) {
            watched->setProperty(ToolbarDragTracker::consumedPressProperty, true);
            if (onDragEnded)
                onDragEnded();
        }
        return false;
    }
    default: return false;
    }
}

}  // namespace NebrikShared
