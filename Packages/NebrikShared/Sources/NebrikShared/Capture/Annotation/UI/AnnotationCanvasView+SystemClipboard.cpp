// The view's clipboard on the desktop: the system's, for the hosts that make
// a view there. The one place of the canvas that names the system clipboard.
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include "Platform/Pasteboard/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace NebrikShared {

AnnotationCanvasView::Services AnnotationCanvasView::withSystemClipboard(Services services)
{
    if (!services.pasteboard)
        services.pasteboard = &Platform::Pasteboard::general();
    if (!services.readText)
        services.readText = [] { return QGuiApplication::clipboard()->text(); };
    if (!services.writeText)
        services.writeText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    return services;
}

}  // namespace NebrikShared
