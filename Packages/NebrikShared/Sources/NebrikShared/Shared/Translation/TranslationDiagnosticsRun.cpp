#include "NebrikShared/Shared/Translation/TranslationDiagnosticsRun.h"

#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <utility>

namespace NebrikShared::TranslationDiagnostics {

namespace {

constexpr qsizetype nameWidth = 26;

QString milliseconds(double value)
{
    return QString::asprintf("%7.0f", value);
}

}  // namespace

Run::Run(int id, QString label, QHash<QString, double> globalsAtStart, const Platform::Scheduler& clock)
    : m_id(id)
    , m_label(std::move(label))
    , m_clock(clock)
    , m_started(clock.uptime())
    , m_globalsAtStart(std::move(globalsAtStart))
    , m_last(m_started)
{}

double Run::clockSeconds() const
{
    return m_clock.uptime();
}

QString Run::stageLine(int id, const QString& name, double sinceStartMs, double sincePreviousMs, const QString& detail)
{
    // A long name is written whole, never cut.
    return QStringLiteral("run#%1 %2 +%3ms  \u0394%4ms  %5")
        .arg(QString::number(id), name.leftJustified(nameWidth, QLatin1Char(' ')), milliseconds(sinceStartMs),
             milliseconds(sincePreviousMs), detail);
}

void Run::stage(const QString& name, const QString& detail)
{
    const double now = clockSeconds();
    double previous = 0;
    {
        std::lock_guard guard(m_lock);
        previous = std::exchange(m_last, now);
    }
    const bool wentWrong = name.endsWith(QStringLiteral(".failed")) || name.endsWith(QStringLiteral(".unavailable"));
    const QString line = stageLine(m_id, name, (now - m_started) * 1000, (now - previous) * 1000, detail);
    wentWrong ? writeWarning(line) : write(line);
}

void Run::addTime(const QString& name, double seconds)
{
    std::lock_guard guard(m_lock);
    m_timers[name] += seconds * 1000;
}

void Run::count(const QString& name, qint64 amount)
{
    std::lock_guard guard(m_lock);
    m_counters[name] += amount;
}

QString Run::totalParts(const std::map<QString, double>& timers, const std::map<QString, qint64>& counters,
                        const QHash<QString, double>& globalsAtStart, const QHash<QString, double>& globalsNow)
{
    QStringList parts;
    for (const auto& [name, ms] : timers)
        parts.append(name + QLatin1Char('=') + QString::asprintf("%.0f", ms) + QStringLiteral("ms"));
    for (const auto& [name, amount] : counters)
        parts.append(name + QLatin1Char('=') + QString::number(amount));
    QStringList names = globalsNow.keys();
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const double grown = globalsNow.value(name) - globalsAtStart.value(name, 0);
        if (!(grown > 0))
            continue;
        if (name.endsWith(QLatin1String("Ms")))
            parts.append(name + QLatin1Char('=') + QString::asprintf("%.0f", grown) + QStringLiteral("ms"));
        else
            parts.append(name + QLatin1Char('=') +
                         QString::number(grown < 9.0e18 ? qint64(grown) : std::numeric_limits<qint64>::max()));
    }
    return parts.isEmpty() ? QString() : QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
}

void Run::end(const QString& outcome)
{
    const double total = (clockSeconds() - m_started) * 1000;
    std::map<QString, double> timers;
    std::map<QString, qint64> counters;
    {
        std::lock_guard guard(m_lock);
        timers = m_timers;
        counters = m_counters;
    }
    const QString parts = totalParts(timers, counters, m_globalsAtStart, globals());
    const QString line =
        QStringLiteral("run#%1 %2 +%3ms  TOTAL      %4 %5")
            .arg(QString::number(m_id), QStringLiteral("END").leftJustified(nameWidth, QLatin1Char(' ')),
                 milliseconds(total), outcome, parts);
    outcome.startsWith(QStringLiteral("failed")) ? writeWarning(line) : write(line);
}

}  // namespace NebrikShared::TranslationDiagnostics
