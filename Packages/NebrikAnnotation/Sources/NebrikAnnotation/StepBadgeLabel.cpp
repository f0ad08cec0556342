#include "NebrikAnnotation/StepBadgeLabel.h"

#include "NebrikAnnotation/AnnotationText.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace NebrikAnnotation::StepBadgeLabel {

namespace {

constexpr double minimumFontSize = 6;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

QString next(const QString& label)
{
    if (label.isEmpty())
        return QStringLiteral("1");
    if (std::all_of(label.begin(), label.end(), isAsciiDigit)) {
        std::int64_t value = 0;
        constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
        for (QChar c : label) {
            const int digit = c.unicode() - u'0';
            if (value > (max - digit) / 10)
                return label;  // too many digits for 64 bits
            value = value * 10 + digit;
        }
        if (value == max)
            return label;  // no successor within 64 bits
        return QString::number(value + 1);
    }
    if (!std::all_of(label.begin(), label.end(), isAsciiLetter))
        return label;
    QString result = label;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const QChar c = result.at(i);
        if (c == u'z') {
            result[i] = u'a';
        } else if (c == u'Z') {
            result[i] = u'A';
        } else {
            result[i] = QChar(c.unicode() + 1);
            return result;
        }
    }
    return (result.at(0).isUpper() ? QStringLiteral("A") : QStringLiteral("a")) + result;
}

double fittedFontSize(const QString& label, double radius)
{
    if (!std::isfinite(radius))
        return minimumFontSize;
    if (label.isEmpty() || radius <= 0)
        return std::max(radius, minimumFontSize);
    const QStringList lines = label.split(u'\n');
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, AnnotationText::lineWidth(line, radius, AnnotationText::Face::bold));
    const double height = AnnotationText::lineHeight(radius) * double(lines.size());
    const double available = 1.5 * radius;
    double scale = 1;
    if (widest > 0)
        scale = std::min(scale, available / widest);
    if (height >= 1)
        scale = std::min(scale, available / height);
    return std::max(radius * scale, minimumFontSize);
}

}  // namespace NebrikAnnotation::StepBadgeLabel
