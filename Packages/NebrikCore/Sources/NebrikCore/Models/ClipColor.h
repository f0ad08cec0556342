#pragma once
// A colour read from a clip's text: hexadecimal (#rgb, #rrggbb, #rrggbbaa),
// rgb()/rgba() and hsl() notations, parsed into 8-bit red, green and blue with an
// opacity, and written back in four text forms.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace NebrikCore {

struct ClipColor {
    struct Format {
        QString label;
        QString value;
        bool operator==(const Format&) const = default;
    };

    int red = 0;       // 0…255
    int green = 0;     // 0…255
    int blue = 0;      // 0…255
    double alpha = 1;  // 0…1

    ClipColor() = default;
    // Red, green and blue are clamped to 0…255; alpha becomes 0 when negative or
    // not a number, and at most 1.
    ClipColor(qint64 red, qint64 green, qint64 blue, double alpha);

    // "#RRGGBB" in upper case; alpha is never written.
    QString hex() const;
    // HEX, RGB, HSL and CSS VAR forms, in this order.
    QList<Format> formats() const;

    // Chooses the notation by the lower-cased prefix of the trimmed text: "#", "rgb"
    // or "hsl". Nothing for anything else or for a malformed notation.
    static std::optional<ClipColor> parse(QStringView text);
    static std::optional<ClipColor> parseHex(QStringView text);
    static std::optional<ClipColor> parseRGB(QStringView text);
    static std::optional<ClipColor> parseHSL(QStringView text);

    // Of several candidate texts of one write, the one that reads best as a colour:
    // hsl() over rgb()/rgba() over #hex, the earliest among equals. The result is
    // the candidate's one-line title. Nothing when no candidate is a colour.
    static std::optional<QString> preferredDisplayText(const QStringList& candidates);

    struct HSL {
        qint64 hue = 0;         // degrees
        qint64 saturation = 0;  // percent
        qint64 lightness = 0;   // percent
    };
    static HSL rgbToHSL(int red, int green, int blue);

    bool operator==(const ClipColor&) const = default;
};

}  // namespace NebrikCore
