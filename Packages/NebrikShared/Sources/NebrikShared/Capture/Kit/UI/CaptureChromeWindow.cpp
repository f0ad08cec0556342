#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"

#include <QPointer>
#include <QWidget>

namespace NebrikShared::CaptureChromeWindow {

namespace {

QList<QPointer<QWidget>>& windows()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

}  // namespace

void registerWindow(QWidget& window)
{
    windows().removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    if (!windows().contains(&window))
        windows().append(&window);
}

QList<uint32_t> windowIds()
{
    QList<uint32_t> ids;
    for (const QPointer<QWidget>& window : std::as_const(windows()))
        if (window && window->internalWinId())
            ids.append(uint32_t(window->internalWinId()));
    return ids;
}

bool contains(uint32_t window)
{
    return windowIds().contains(window);
}

}  // namespace NebrikShared::CaptureChromeWindow
