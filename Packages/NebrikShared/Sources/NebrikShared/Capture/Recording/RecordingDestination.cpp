#include "NebrikShared/Capture/Recording/RecordingDestination.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/UI/PlaybackTime.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QLocale>

namespace NebrikShared {

namespace RecordingFormats {

QString rawValue(RecordingFormat format)
{
    return format == RecordingFormat::gif ? QStringLiteral("gif") : QStringLiteral("mp4");
}

QString fileExtension(RecordingFormat format)
{
    return rawValue(format);
}

std::optional<RecordingFormat> fromRaw(const QString& raw)
{
    if (raw == QLatin1String("mp4"))
        return RecordingFormat::mp4;
    if (raw == QLatin1String("gif"))
        return RecordingFormat::gif;
    return std::nullopt;
}

RecordingFormat loadPreferred(Platform::UserDefaults& defaults)
{
    const auto stored = defaults.string(QString::fromLatin1(kDefaultsKey));
    return stored && *stored == QLatin1String("gif") ? RecordingFormat::gif : RecordingFormat::mp4;
}

void savePreferred(RecordingFormat format, Platform::UserDefaults& defaults)
{
    defaults.set(QString::fromLatin1(kDefaultsKey), rawValue(format));
}

}  // namespace RecordingFormats

namespace RecordingDestination {

namespace {

QString stamp(const QDateTime& date, const QTimeZone& timeZone)
{
    return QLocale::c().toString(date.toTimeZone(timeZone), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
}

}  // namespace

QString fileName(const QDateTime& date, const QString& ext, const QTimeZone& timeZone)
{
    return BuildTarget::current().displayName() + QStringLiteral(" Recording ") + stamp(date, timeZone) + u'.' + ext;
}

QString audioFileName(const QDateTime& date, const QString& ext, const QTimeZone& timeZone)
{
    return BuildTarget::current().displayName() + QStringLiteral(" Audio ") + stamp(date, timeZone) + u'.' + ext;
}

QString recoveredFileName(const QDateTime& date, const QTimeZone& timeZone)
{
    return BuildTarget::current().displayName() + QStringLiteral(" Recording ") + stamp(date, timeZone) +
           QStringLiteral(" (recovered).mp4");
}

QString durationString(double seconds)
{
    return PlaybackTime::durationString(seconds);
}

const CaptureSaveFolder& folder()
{
    return CaptureSaveFolder::captures();
}

}  // namespace RecordingDestination

}  // namespace NebrikShared
