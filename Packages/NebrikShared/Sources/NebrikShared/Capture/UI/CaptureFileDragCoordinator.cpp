#include "NebrikShared/Capture/UI/CaptureFileDragCoordinator.h"

#include "NebrikShared/Capture/CaptureDragSupport.h"
#include "Platform/X11/X11DropAnswer.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace NebrikShared {

bool CaptureFileDragCoordinator::begin(const QStringList& paths, const QImage& image, QWidget& source,
                                       const QMouseEvent& current)
{
    if (m_dragging || current.type() != QEvent::MouseMove || !(current.buttons() & Qt::LeftButton) ||
        !source.window() || !source.isVisible())
        return false;
    QMimeData* data = CaptureDragSupport::mimeData(paths, image);
    if (!data)
        return false;
    auto* drag = new QDrag(&source);
    drag->setMimeData(data);
    if (!image.isNull()) {
        const QImage picture = CaptureDragSupport::fannedImage(image, std::max(1, int(paths.size())));
        drag->setPixmap(QPixmap::fromImage(picture));
        // Carried where it lay under the pointer.
        drag->setHotSpot(current.position().toPoint());
    }
    Platform::X11DropAnswer::settleWaiting();
    m_dragging = true;
    if (onSessionBegan)
        onSessionBegan();
    const QPointer<CaptureFileDragCoordinator> self(this);
    const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (!self)
        return true;
    m_dragging = false;
    if (action == Qt::IgnoreAction) {
        if (onSessionEnded)
            onSessionEnded(false);
        return true;
    }
    // A program that said it would take the drop may still turn it down: its
    // last word decides (without one, what the drag said).
    Platform::X11DropAnswer::await(this, dropAnswerWaitMs, true, [self](bool taken) {
        if (self && self->onSessionEnded)
            self->onSessionEnded(taken);
    });
    return true;
}

}  // namespace NebrikShared
