#include "NebrikShared/Capture/Recording/RecordingCutShort.h"

#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/StandardFolders.h"

#include <cerrno>
#include <cmath>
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

QString startRefusedNotice(const QString& error, const QString& folder)
{
    if (isDiskFull(error))
        return L(QStringLiteral("record.toast.startDiskFull"), Platform::StandardFolders::shownPath(folder));
    return L(QStringLiteral("record.toast.startFailed"));
}

QString savedNotice(double seconds)
{
    if (std::isfinite(seconds) && seconds > 0 && seconds < 0.5)
        return L(QStringLiteral("record.toast.savedMilliseconds"),
                 QString::number(std::max(1L, std::lround(seconds * 1000))));
    return L(QStringLiteral("record.toast.saved")) + QStringLiteral(" \u00B7 ") +
           RecordingDestination::durationString(seconds);
}

QString notRecoveredNotice(const QString& error, const QString& kept)
{
    return L(QStringLiteral("record.toast.notRecovered"), error, Platform::StandardFolders::shownPath(kept));
}

QString nothingRecoveredNotice()
{
    return L(QStringLiteral("record.toast.nothingRecovered"));
}

}  // namespace NebrikShared::RecordingCutShort
