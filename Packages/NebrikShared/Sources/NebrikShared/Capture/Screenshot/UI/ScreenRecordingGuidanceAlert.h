#pragma once
// The alert that explains why the screen cannot be captured: the session keeps
// other programs' screen contents out of reach (XWayland), and no setting of
// ours changes that, so it offers no settings pane, only its cancel button.
// Shown by the region session and by a recording that is asked to start.
// Main thread.
#include <QString>
#include <functional>

namespace NebrikShared::ScreenRecordingGuidanceAlert {

struct Content {
    QString title;
    QString text;
    QString informativeText;
    QString cancel;
    bool operator==(const Content&) const = default;
};

// The texts of the screen-contents permission, localised.
Content content();

// Shows the alert modally, unless an observer is set.
void present();

// Told instead of the modal alert while set (tests).
void setObserver(std::function<void(const Content&)> observer);

}  // namespace NebrikShared::ScreenRecordingGuidanceAlert
