#include "StiktoApp/AppLifecycle/UI/StatusItemDropTarget.h"

#include "StiktoApp/Pinning/Drops/DropTrace.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace StiktoApp {

namespace {

// The object name Qt gives the window of an XEmbed tray icon.
const QString trayIconWindowName = QStringLiteral("QSystemTrayIconSys");

QString operationName(Qt::DropAction action)
{
    return QString::number(uint(action));
}

}  // namespace

Qt::DropAction StatusItemDropTarget::operation(Qt::DropActions allowed)
{
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction, Qt::MoveAction})
        if (allowed.testFlag(action))
            return action;
    return Qt::IgnoreAction;
}

bool StatusItemDropTarget::attach()
{
    if (m_icon)
        return true;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == trayIconWindowName) {
            take(widget);
            return true;
        }
    }
    // Qt makes the window when a tray appears; watch the shows until then.
    if (!m_waiting && qApp) {
        m_waiting = true;
        qApp->installEventFilter(this);
    }
    return false;
}

void StatusItemDropTarget::take(QWidget* icon)
{
    if (m_waiting) {
        m_waiting = false;
        qApp->removeEventFilter(this);
    }
    m_icon = icon;
    icon->setAcceptDrops(true);
    icon->installEventFilter(this);
    DropTrace::write(QStringLiteral("init: icon=") + DropTrace::rect(icon->geometry()));
}

Qt::DropAction StatusItemDropTarget::operationFor(const QMimeData* data, Qt::DropActions allowed) const
{
    if (canAccept && (!data || !canAccept(data->formats())))
        return Qt::IgnoreAction;
    return operation(allowed);
}

bool StatusItemDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (m_waiting && event->type() == QEvent::Show && watched->isWidgetType() &&
        watched->objectName() == trayIconWindowName) {
        take(static_cast<QWidget*>(watched));
        return false;
    }
    if (watched != m_icon || !m_icon)
        return false;
    return dragEvent(event);
}

bool StatusItemDropTarget::dragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: DropTrace::write(QStringLiteral("mouseDown reached the overlay")); return false;
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        m_updateCount = 0;
        const Qt::DropAction action = operationFor(drag->mimeData(), drag->possibleActions());
        DropTrace::write(QStringLiteral("draggingEntered mask=%1 \u2192 op=%2 loc=%3")
                             .arg(uint(drag->possibleActions()))
                             .arg(operationName(action), DropTrace::point(drag->position())));
        if (action == Qt::IgnoreAction) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(action);
        drag->accept();
        if (onDragEntered)
            onDragEntered();
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        ++m_updateCount;
        const Qt::DropAction action = operationFor(drag->mimeData(), drag->possibleActions());
        if (m_updateCount % 50 == 1)
            DropTrace::write(QStringLiteral("draggingUpdated #%1 mask=%2 \u2192 op=%3")
                                 .arg(m_updateCount)
                                 .arg(uint(drag->possibleActions()))
                                 .arg(operationName(action)));
        if (action == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            drag->setDropAction(action);
            drag->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        DropTrace::write(QStringLiteral("draggingExited after %1 updates").arg(m_updateCount));
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Qt::DropAction action = operationFor(drop->mimeData(), drop->possibleActions());
        DropTrace::write(QStringLiteral("prepareForDragOperation"));
        const bool taken = action != Qt::IgnoreAction && drop->mimeData() && onDrop && onDrop(*drop->mimeData());
        DropTrace::write(QStringLiteral("performDragOperation \u2192 ") +
                         (taken ? QStringLiteral("true") : QStringLiteral("false")));
        if (taken) {
            drop->setDropAction(action);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace StiktoApp
