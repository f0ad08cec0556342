#include "StiktoApp/MainWindow/HistoryDateFormatter.h"

#include "NebrikShared/Shared/Localization/AppLanguage.h"

#include <QLocale>
#include <unicode/udat.h>

namespace StiktoApp {

namespace {

using Format = std::unique_ptr<UDateFormat, decltype(&udat_close)>;

Format open(UDateFormatStyle time, UDateFormatStyle date, const QByteArray& locale, const QTimeZone& zone)
{
    const QString zoneID = QString::fromUtf8(zone.id());
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(time, date, locale.constData(), reinterpret_cast<const UChar*>(zoneID.utf16()),
                                    int32_t(zoneID.size()), nullptr, -1, &status);
    if (U_FAILURE(status)) {
        if (format)
            udat_close(format);
        return Format(nullptr, udat_close);
    }
    return Format(format, udat_close);
}

QString format(const Format& formatter, const QDateTime& date, const QTimeZone& zone, const QString& fallback)
{
    if (!formatter)
        return date.toTimeZone(zone).toString(fallback);
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_format(formatter.get(), UDate(date.toMSecsSinceEpoch()), buffer,
                                       int32_t(std::size(buffer)), nullptr, &status);
    if (U_FAILURE(status) || length <= 0)
        return date.toTimeZone(zone).toString(fallback);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), std::min<int32_t>(length, 128));
}

}  // namespace

struct HistoryDateFormatter::Formats {
    Format time;
    Format date;
};

HistoryDateFormatter::HistoryDateFormatter()
    : HistoryDateFormatter(QLocale::system().name(), QTimeZone::systemTimeZone())
{}

HistoryDateFormatter::HistoryDateFormatter(const QString& localeName, const QTimeZone& zone)
    : m_zone(zone.isValid() ? zone : QTimeZone::systemTimeZone())
    , m_locale(localeName.toUtf8())
    , m_formats(std::make_unique<Formats>(
          Formats{open(UDAT_SHORT, UDAT_NONE, m_locale, m_zone), open(UDAT_NONE, UDAT_MEDIUM, m_locale, m_zone)}))
{}

HistoryDateFormatter::~HistoryDateFormatter() = default;

std::shared_ptr<const HistoryDateFormatter>
HistoryDateFormatter::forInterfaceLanguage(NebrikShared::AppLanguage language)
{
    if (language == NebrikShared::AppLanguage::system)
        return std::make_shared<HistoryDateFormatter>();
    // ICU names the script with an underscore: "zh_Hant".
    QString locale = NebrikShared::code(NebrikShared::resolved(language));
    locale.replace(u'-', u'_');
    return std::make_shared<HistoryDateFormatter>(locale, QTimeZone::systemTimeZone());
}

QString HistoryDateFormatter::time(const QDateTime& date) const
{
    return format(m_formats->time, date, m_zone, QStringLiteral("HH:mm"));
}

QString HistoryDateFormatter::date(const QDateTime& date) const
{
    return format(m_formats->date, date, m_zone, QStringLiteral("yyyy-MM-dd"));
}

}  // namespace StiktoApp
