// Colours written in texts: a clip's colour, the best colour of several
// candidate texts (one per record), and the colour list a colour sticker is
// pinned from and stored as.
#include "NebrikCore/Models/ClipColor.h"
#include "NebrikCore/Titles/TitleHeuristic.h"
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorParser.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <algorithm>
#include <cmath>

namespace Fuzz {

using namespace NebrikCore;

namespace {

void checkColor(const std::optional<ClipColor>& color)
{
    if (!color)
        return;
    const auto inRange = [](int channel) { return channel >= 0 && channel <= 255; };
    require(inRange(color->red) && inRange(color->green) && inRange(color->blue), "channels lie in 0…255");
    require(color->alpha >= 0 && color->alpha <= 1, "opacity lies in 0…1");

    // The forms a colour is written in read back as the colour (opaque).
    const ClipColor opaque(color->red, color->green, color->blue, 1);
    const QList<ClipColor::Format> formats = color->formats();
    require(ClipColor::parse(color->hex()) == opaque, "the HEX form reads back as the colour");
    require(ClipColor::parse(formats[1].value) == opaque, "the RGB form reads back as the colour");
    require(ClipColor::parse(formats[2].value).has_value(), "the HSL form reads as a colour");
}

// A colour sticker is stored as its text in one format and pinned again from
// it: every format must read back as as many colours, and hex and rgb() texts
// must come back as the same text.
void checkColorList(const QString& text)
{
    const QList<NebrikShared::PinnedColor> colors = NebrikShared::PinnedColorParser::parse(text);
    require(colors.size() <= NebrikShared::PinnedColorParser::maxColors, "a colour list holds at most 24 colours");
    for (const NebrikShared::PinnedColor& color : colors)
        for (const double component : {color.red, color.green, color.blue, color.alpha})
            require(component >= 0 && component <= 1, "colour components lie in 0…1");
    const auto payload = NebrikShared::PinnedColorParser::payload(text);
    if (!payload)
        return;
    using Format = NebrikShared::PinnedColor::Format;
    for (const Format format : {Format::hex, Format::rgb, Format::hsl}) {
        const QString stored = payload->text(format);
        const auto again = NebrikShared::PinnedColorParser::payload(stored);
        require(again && again->colors.size() == payload->colors.size(),
                "a colour sticker's stored text reads back as its colours");
        if (format == Format::hsl)
            continue;
        // An alpha byte of 254 is translucent, yet its two-decimal text is "1":
        // "rgba(…, 1)" reads back opaque and is written "rgb(…)" from then on.
        // That is the notation's own rounding; the text must settle after it.
        const bool alphaTextRoundsUp =
            std::any_of(payload->colors.begin(), payload->colors.end(), [](const NebrikShared::PinnedColor& color) {
                return std::round(color.alpha * 255) <= 254 && NebrikShared::PinnedColor::decimal(color.alpha) == "1";
            });
        if (format == Format::rgb && alphaTextRoundsUp) {
            const QString settled = again->text(format);
            const auto third = NebrikShared::PinnedColorParser::payload(settled);
            require(third && third->text(format) == settled,
                    "a colour sticker's stored text settles after one reading");
            continue;
        }
        require(again->text(format) == stored, "a colour sticker's stored text reads back unchanged");
    }
}

}  // namespace

int fuzzClipColor(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = bytes(data, size);
    const QString text = QString::fromUtf8(input);
    checkColor(ClipColor::parse(text));
    if (!text.isEmpty()) {
        // The notations on their own, as a caller that knows the prefix uses them.
        checkColor(ClipColor::parseHex(text));
        checkColor(ClipColor::parseRGB(text));
        checkColor(ClipColor::parseHSL(text));
    }

    checkColorList(text);

    QStringList candidates;
    QStringList titles;
    for (const QByteArray& record : records(input)) {
        candidates.append(QString::fromUtf8(record));
        titles.append(TitleHeuristic::title(candidates.last()));
    }
    if (const auto best = ClipColor::preferredDisplayText(candidates)) {
        require(titles.contains(*best), "the chosen text is the title of a candidate");
        require(ClipColor::parse(*best).has_value(), "the chosen text reads as a colour");
    }
    return 0;
}

}  // namespace Fuzz
