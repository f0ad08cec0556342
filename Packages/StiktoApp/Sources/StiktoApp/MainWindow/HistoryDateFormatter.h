#pragma once
// The two date formats of the history lists: the time of a pin in the locale's
// short time style, and a day older than yesterday in its medium date style
// ("Mar 3, 2026", "03.03.2026", "2026/03/03"). Formatting reuses the open ICU
// formatters. Main thread.
#include "NebrikShared/Shared/Localization/AppLanguage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <memory>

namespace StiktoApp {

class HistoryDateFormatter {
public:
    // The system's locale and time zone.
    HistoryDateFormatter();
    // The interface language's dates when the person chose one, else the
    // system locale's; the system's time zone.
    static std::shared_ptr<const HistoryDateFormatter> forInterfaceLanguage(NebrikShared::AppLanguage language);
    // A locale name such as "de_DE" and a time zone (tests).
    HistoryDateFormatter(const QString& localeName, const QTimeZone& zone);
    ~HistoryDateFormatter();
    HistoryDateFormatter(const HistoryDateFormatter&) = delete;
    HistoryDateFormatter& operator=(const HistoryDateFormatter&) = delete;

    const QTimeZone& timeZone() const { return m_zone; }
    QString time(const QDateTime& date) const;
    QString date(const QDateTime& date) const;

private:
    struct Formats;
    QTimeZone m_zone;
    QByteArray m_locale;
    std::unique_ptr<Formats> m_formats;
};

}  // namespace StiktoApp
