#include "NebrikShared/Capture/Recording/RecordingCutShort.h"

#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <cerrno>
#include <cstring>

namespace NebrikShared::RecordingCutShort {

bool isDiskFull(const QString& writeError)
{
    // The writers pass the C library's text of the error on, in the process's
    // language, as strerror gives it here.
    for (const int code : {ENOSPC, EDQUOT})
        if (writeError.contains(QString::fromLocal8Bit(std::strerror(code)), Qt::CaseInsensitive))
            return true;
    return false;
}

QString notice(const QString& writeError, double keptSeconds, bool movieForGIF)
{
    const QString kept = RecordingDestination::durationString(keptSeconds);
    if (isDiskFull(writeError))
        return L(movieForGIF ? QStringLiteral("record.toast.diskFullMovie") : QStringLiteral("record.toast.diskFull"),
                 kept);
    return L(movieForGIF ? QStringLiteral("record.toast.writeFailedMovie") : QStringLiteral("record.toast.writeFailed"),
             writeError, kept);
}

QString nothingSavedNotice(const QString& writeError)
{
    if (isDiskFull(writeError))
        return L(QStringLiteral("record.toast.diskFullNothingSaved"));
    return L(QStringLiteral("record.toast.writeFailedNothingSaved"), writeError);
}

}  // namespace NebrikShared::RecordingCutShort
