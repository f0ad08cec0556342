#pragma once
// The desktop side of deleting captures: the confirmation (a warning box with
// a "don't ask again" checkbox, window-modal on a visible window, otherwise
// application-modal and brought to the front), the freedesktop Trash through
// QFile::moveToTrash ($XDG_DATA_HOME/Trash, or $topdir/.Trash-$uid on another
// device), and the alert naming files that stayed. Main thread.
#include "NebrikShared/Capture/CaptureDeletion.h"

#include <QtGlobal>

class QWidget;

namespace NebrikShared::CaptureDeletionDialogs {

// Moves one file into the Trash; false with the reason, and the file where it
// was, when no Trash takes it.
bool moveToTrash(const QString& path, QString* error);

// `window` may be null or hidden; `userTime` is the X time of the click that asked.
CaptureDeletion::Services services(QWidget* window, quint32 userTime = 0);

}  // namespace NebrikShared::CaptureDeletionDialogs
