#pragma once
// Moves saved captures to the Trash (the freedesktop Trash, so the person can
// take them back), after asking unless the person ticked "don't ask again"
// ("capture.delete.skipConfirmation"). Files are never unlinked. Each file's
// move is checked: when any stays, the completion gets false, the failure is
// logged and the person is told which files stayed (files already moved stay
// in the Trash). Main thread.
#include <QString>
#include <QStringList>
#include <functional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

namespace CaptureDeletion {

inline const QString suppressionKey = QStringLiteral("capture.delete.skipConfirmation");

struct Answer {
    bool trash = false;
    bool dontAskAgain = false;
};

// What deleting needs of the desktop; services() gives the real ones
// (UI/CaptureDeletionDialogs.h).
struct Services {
    // Asks with the title and body; the answer may come later.
    std::function<void(const QString& title, const QString& body, std::function<void(Answer)> answered)> confirm;
    // Moves one file to the Trash; false with the reason.
    std::function<bool(const QString& path, QString* error)> moveToTrash;
    // Tells the person which files stayed where they were.
    std::function<void(const QString& message)> alert;
};

bool isConfirmationSuppressed(Platform::UserDefaults& defaults);
// The confirmation's title: the file's name for one file, the count for more.
QString confirmationTitle(const QStringList& paths);

// The completion is called exactly once: false for an empty list, a cancel
// or any file that stayed; true once every file is in the Trash.
// `defaults` must outlive a confirmation that answers later.
void trash(const QStringList& paths, Platform::UserDefaults& defaults, const Services& services,
           std::function<void(bool)> completion);
void trashWithoutAsking(const QStringList& paths, const Services& services, std::function<void(bool)> completion);

}  // namespace CaptureDeletion

}  // namespace NebrikShared
