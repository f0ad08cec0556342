#include "NebrikShared/Capture/Screenshot/UI/ScreenRecordingGuidanceAlert.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"

#include <QMessageBox>

namespace NebrikShared::ScreenRecordingGuidanceAlert {

namespace {
std::function<void(const Content&)>& observer()
{
    static std::function<void(const Content&)> told;
    return told;
}
}  // namespace

Content content()
{
    return {SystemPermission::title(NebrikSystemPermission::screenRecording),
            SystemPermission::title(NebrikSystemPermission::screenRecording),
            SystemPermission::usageDescription(NebrikSystemPermission::screenRecording), L("annotation.cancel")};
}

void present()
{
    const Content shown = content();
    if (observer()) {
        observer()(shown);
        return;
    }
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(shown.title);
    box.setText(shown.text);
    box.setInformativeText(shown.informativeText);
    box.addButton(shown.cancel, QMessageBox::RejectRole);
    box.exec();
}

void setObserver(std::function<void(const Content&)> told)
{
    observer() = std::move(told);
}

}  // namespace NebrikShared::ScreenRecordingGuidanceAlert
