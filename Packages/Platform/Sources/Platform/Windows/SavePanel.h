#pragma once
// Asking the person where to save a file, and telling them when saving failed:
// a modal file dialog and a modal message over every window of the program. The
// caller gives every text the person sees, already localised. Behind an
// interface so that tests answer instead of a person. Main thread only.
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform {

struct SavePanelRequest {
    QString title;
    // The folder the panel opens in; empty for its own default.
    QString directory;
    QString proposedName;
    // The file name endings the panel allows, without dots ("png"); empty allows
    // any name. The chosen name gets the first one when it has none of them.
    QStringList allowedSuffixes;
    // Describes the allowed files in the panel's type list.
    QString typeDescription;
    QString acceptLabel;
    QString rejectLabel;
    QString fileNameLabel;
    QString fileTypeLabel;
};

class SavePanel {
public:
    virtual ~SavePanel() = default;
    // Runs the panel modally: the chosen path, or nothing when cancelled.
    virtual std::optional<QString> run(const SavePanelRequest& request) = 0;
    virtual void showError(const QString& title, const QString& message) = 0;

    // The file dialog of the desktop, unless a test installed another one.
    static SavePanel& shared();
    // nullptr restores the real one. Tests only.
    static void setSharedForTesting(SavePanel* panel);
};

}  // namespace Platform
