#include "NebrikShared/Shared/System/ByteCount.h"

#include <array>
#include <cstdint>

namespace NebrikShared {

namespace ByteCount {

namespace {

struct Unit {
    const char* name;
    std::uint64_t size;
    int fractionDigits;
};

constexpr std::array<Unit, 6> kUnits{{
    {"KB", 1000ULL, 0},
    {"MB", 1000ULL * 1000, 1},
    {"GB", 1000ULL * 1000 * 1000, 2},
    {"TB", 1000ULL * 1000 * 1000 * 1000, 2},
    {"PB", 1000ULL * 1000 * 1000 * 1000 * 1000, 2},
    {"EB", 1000ULL * 1000 * 1000 * 1000 * 1000 * 1000, 2},
}};

constexpr std::uint64_t pow10(int n)
{
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// magnitude / unit.size in units of 10^-digits, rounded half away from zero,
// computed exactly.
std::uint64_t scaled(std::uint64_t magnitude, const Unit& unit)
{
    const unsigned __int128 numerator = static_cast<unsigned __int128>(magnitude) * pow10(unit.fractionDigits);
    return static_cast<std::uint64_t>((numerator * 2 + unit.size) / (unit.size * 2));
}

}  // namespace

QString format(qint64 bytes)
{
    const bool negative = bytes < 0;
    // Two's complement negation in unsigned arithmetic also covers the minimum.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < kUnits[0].size)
        return sign + QString::number(magnitude) +
               (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));

    size_t index = 0;
    while (index + 1 < kUnits.size() && magnitude >= kUnits[index + 1].size)
        ++index;
    std::uint64_t value = scaled(magnitude, kUnits[index]);
    // 999.96 MB rounds to 1000.0 MB: say 1 GB instead.
    if (index + 1 < kUnits.size() && value >= 1000 * pow10(kUnits[index].fractionDigits)) {
        ++index;
        value = scaled(magnitude, kUnits[index]);
    }
    const Unit& unit = kUnits[index];
    const std::uint64_t divisor = pow10(unit.fractionDigits);
    QString number = QString::number(value / divisor);
    if (unit.fractionDigits > 0) {
        QString fraction = QString::number(value % divisor).rightJustified(unit.fractionDigits, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (!fraction.isEmpty())
            number += QLatin1Char('.') + fraction;
    }
    return sign + number + QLatin1Char(' ') + QLatin1String(unit.name);
}

}  // namespace ByteCount

QString formattedByteCount(qint64 bytes)
{
    return ByteCount::format(bytes);
}

}  // namespace NebrikShared
