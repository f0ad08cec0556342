#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"

#include <QChar>
#include <QStringView>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

double clampedComponent(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return value > 1 ? 1 : value;
}

bool isSpaceOrTab(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

std::optional<QString> cleanedName(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    QString trimmed = trimmingSpacesAndTabs(*name);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

int byte(double component)
{
    return int(std::round(component * 255));
}

double linearised(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

QStringView trimmedOfSpacesAndTabs(QStringView text)
{
    // Spaces and tabs all lie in the Basic Multilingual Plane, and half of a
    // surrogate pair is never one: trimming unit by unit trims whole characters.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start].unicode()))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1].unicode()))
        --end;
    return text.sliced(start, end - start);
}

QString trimmingSpacesAndTabs(QStringView text)
{
    return trimmedOfSpacesAndTabs(text).toString();
}

PinnedColor::PinnedColor(double red, double green, double blue, double alpha, const std::optional<QString>& name)
    : red(clampedComponent(red))
    , green(clampedComponent(green))
    , blue(clampedComponent(blue))
    , alpha(clampedComponent(alpha))
    , name(cleanedName(name))
{}

std::optional<PinnedColor> PinnedColor::fromColor(const QColor& color, const std::optional<QString>& name)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    return PinnedColor(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF(), name);
}

QColor PinnedColor::nsColor() const
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

PinnedColor PinnedColor::named(const std::optional<QString>& newName) const
{
    PinnedColor copy = *this;
    copy.name = cleanedName(newName);
    return copy;
}

QString PinnedColor::hex() const
{
    QString text = QString::asprintf("#%02X%02X%02X", byte(red), byte(green), byte(blue));
    if (byte(alpha) <= 254)
        text += QString::asprintf("%02X", byte(alpha));
    return text;
}

QString PinnedColor::rgb() const
{
    const QString bytes = QStringLiteral("%1, %2, %3").arg(byte(red)).arg(byte(green)).arg(byte(blue));
    if (byte(alpha) > 254)
        return QStringLiteral("rgb(") + bytes + u')';
    return QStringLiteral("rgba(") + bytes + QStringLiteral(", ") + decimal(alpha) + u')';
}

QString PinnedColor::hsl() const
{
    const HSL components = hslComponents();
    const QString parts = QStringLiteral("%1, %2%, %3%")
                              .arg(qint64(std::round(components.hue)))
                              .arg(qint64(std::round(components.saturation * 100)))
                              .arg(qint64(std::round(components.lightness * 100)));
    if (byte(alpha) > 254)
        return QStringLiteral("hsl(") + parts + u')';
    return QStringLiteral("hsla(") + parts + QStringLiteral(", ") + decimal(alpha) + u')';
}

QString PinnedColor::string(Format format) const
{
    switch (format) {
    case Format::hex: return hex();
    case Format::rgb: return rgb();
    case Format::hsl: return hsl();
    }
    return hex();
}

PinnedColor::HSL PinnedColor::hslComponents() const
{
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double lightness = (max + min) / 2;
    const double delta = max - min;
    if (delta <= 0)
        return {0, 0, lightness};
    double sector;
    if (max == red)
        sector = std::fmod((green - blue) / delta, 6);
    else if (max == green)
        sector = (blue - red) / delta + 2;
    else
        sector = (red - green) / delta + 4;
    double hue = 60 * sector;
    if (hue < 0)
        hue += 360;
    return {hue, delta / (1 - std::abs(2 * lightness - 1)), lightness};
}

double PinnedColor::luminance() const
{
    return 0.2126 * linearised(red) + 0.7152 * linearised(green) + 0.0722 * linearised(blue);
}

bool PinnedColor::prefersDarkLabel() const
{
    const auto overWhite = [this](double channel) { return clampedComponent(channel * alpha + (1 - alpha)); };
    return PinnedColor(overWhite(red), overWhite(green), overWhite(blue), 1).luminance() > 0.4;
}

QString PinnedColor::decimal(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

size_t qHash(const PinnedColor& color, size_t seed)
{
    return qHashMulti(seed, color.red, color.green, color.blue, color.alpha, color.name.has_value(),
                      color.name.value_or(QString()));
}

namespace PinnedColorFormats {

const QList<PinnedColor::Format>& allCases()
{
    static const QList<PinnedColor::Format> cases{PinnedColor::Format::hex, PinnedColor::Format::rgb,
                                                  PinnedColor::Format::hsl};
    return cases;
}

QString toRaw(PinnedColor::Format format)
{
    switch (format) {
    case PinnedColor::Format::hex: return QStringLiteral("hex");
    case PinnedColor::Format::rgb: return QStringLiteral("rgb");
    case PinnedColor::Format::hsl: return QStringLiteral("hsl");
    }
    return {};
}

std::optional<PinnedColor::Format> fromRaw(QStringView raw)
{
    for (PinnedColor::Format format : allCases())
        if (toRaw(format) == raw)
            return format;
    return std::nullopt;
}

}  // namespace PinnedColorFormats

}  // namespace NebrikShared
