#include "NebrikShared/Capture/Recording/RecordingAnnotationToolbarLayout.h"

#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Input/CommandKey.h"

#include <algorithm>

namespace NebrikShared::RecordingAnnotationToolbarLayout {

namespace {
const QString dot = QStringLiteral(" \u00B7 ");
}

QPointF placement(QSizeF barSize, const QRectF& near, const QList<Platform::ScreenInfo>& screens)
{
    QRectF bounds = near;
    for (const Platform::ScreenInfo& screen : screens) {
        if (screen.frame.intersects(near)) {
            bounds = screen.visibleFrame;
            break;
        }
    }
    double y = near.y() - barSize.height() - 8;
    if (y < bounds.y() + 2)
        y = near.y() + near.height() + 8;
    // When the bounds are narrower than the bar, the right-hand limit wins.
    const double x = std::min(std::max(near.x(), bounds.x() + 8), bounds.x() + bounds.width() - barSize.width() - 8);
    return {x, y};
}

QString toolCaption(LiveAnnotationTool tool)
{
    QString caption = L(LiveAnnotationTools::titleKey(tool)) + QStringLiteral(" (") +
                      LiveAnnotationTools::shortcutKey(tool).toUpper() + u')';
    if (LiveAnnotationTools::createsElement(tool))
        caption += dot + L("present.bar.sizeHint");
    if (tool == LiveAnnotationTool::eraser)
        caption += dot + L("present.bar.eraserHint");
    return caption;
}

QString undoCaption()
{
    // Shortcuts are written the desktop's way here: "Ctrl+Z".
    return L("record.bar.annotateUndo") + QStringLiteral(" (") +
           ShortcutText::of(QKeyCombination(Platform::CommandKey::command, Qt::Key_Z)) + u')';
}

QString backdropCaption()
{
    return L("present.bar.board");
}

}  // namespace NebrikShared::RecordingAnnotationToolbarLayout
