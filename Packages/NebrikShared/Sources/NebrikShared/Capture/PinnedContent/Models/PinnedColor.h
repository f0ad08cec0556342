#pragma once
// One colour of a colour sticker: sRGB components and opacity from 0 to 1, an
// optional name, and its hexadecimal, rgb() and hsl() text forms.
#include <QColor>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace NebrikShared {

struct PinnedColor {
    enum class Format { hex, rgb, hsl };

    struct HSL {
        double hue = 0;  // degrees, 0...360
        double saturation = 0;
        double lightness = 0;
    };

    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    // Never empty, never with blanks at either end.
    std::optional<QString> name;

    PinnedColor() = default;
    // Components outside 0...1 are clamped, non-finite ones become 0; the name
    // is trimmed of spaces and tabs (not of newlines) and dropped when empty.
    PinnedColor(double red, double green, double blue, double alpha, const std::optional<QString>& name = {});
    // Nothing for an invalid colour.
    static std::optional<PinnedColor> fromColor(const QColor& color, const std::optional<QString>& name = {});

    // The colour as a platform colour in sRGB.
    QColor nsColor() const;
    PinnedColor named(const std::optional<QString>& name) const;

    // "#RRGGBB", with "AA" appended when the opacity byte is 254 or less.
    QString hex() const;
    // "rgb(r, g, b)" or "rgba(r, g, b, a)".
    QString rgb() const;
    // "hsl(h, s%, l%)" or "hsla(h, s%, l%, a)".
    QString hsl() const;
    QString string(Format format) const;

    HSL hslComponents() const;
    // WCAG relative luminance; the opacity is ignored.
    double luminance() const;
    // Whether text drawn on the swatch (over white) reads better dark.
    bool prefersDarkLabel() const;

    // An opacity as written in rgba() and hsla(): two decimals at most, without
    // trailing zeros ("0.5", "1").
    static QString decimal(double value);

    bool operator==(const PinnedColor&) const = default;
};

size_t qHash(const PinnedColor& color, size_t seed = 0);

// Trims spaces of every kind and tabs, not newlines, from both ends.
QString trimmingSpacesAndTabs(QStringView text);
// The same, as a view into the text: a long line is not copied.
QStringView trimmedOfSpacesAndTabs(QStringView text);

namespace PinnedColorFormats {
// The raw value is the case name.
QString toRaw(PinnedColor::Format format);
std::optional<PinnedColor::Format> fromRaw(QStringView raw);
const QList<PinnedColor::Format>& allCases();
}  // namespace PinnedColorFormats

}  // namespace NebrikShared
