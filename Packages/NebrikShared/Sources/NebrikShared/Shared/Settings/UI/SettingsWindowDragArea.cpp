#include "NebrikShared/Shared/Settings/UI/SettingsWindowDragArea.h"

#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace NebrikShared {

SettingsWindowDragArea::SettingsWindowDragArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsDragArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SettingsWindowDragArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace NebrikShared
