#include "NebrikCore/Translation/TextBlock.h"

#include "NebrikCore/Translation/ListMarker.h"

namespace NebrikCore {

QString TextBlock::translatableText() const
{
    if (!marker)
        return text;
    const std::optional<ListMarker::Split> split = ListMarker::split(text);
    if (split && split->marker == *marker)
        return split->body;
    return text;
}

bool operator==(const TextBlock& a, const TextBlock& b)
{
    const QRectF boxA = a.pixelBox.normalized();
    const QRectF boxB = b.pixelBox.normalized();
    return a.lines == b.lines && a.text == b.text && boxA.x() == boxB.x() && boxA.y() == boxB.y() &&
           boxA.width() == boxB.width() && boxA.height() == boxB.height() && a.lineHeight == b.lineHeight &&
           a.confidence == b.confidence && a.marker == b.marker && a.indentLevel == b.indentLevel;
}

}  // namespace NebrikCore
