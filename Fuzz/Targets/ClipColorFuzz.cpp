// Colours written in clip texts. The input is one text, and also a list of
// candidate texts (one per record) of which the best colour is chosen.
#include "NebrikCore/Models/ClipColor.h"
#include "NebrikCore/Titles/TitleHeuristic.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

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
