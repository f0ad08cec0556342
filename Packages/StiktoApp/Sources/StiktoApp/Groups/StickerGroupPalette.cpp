#include "StiktoApp/Groups/StickerGroupPalette.h"

#include <QHash>

namespace StiktoApp::StickerGroupPalette {

QColor color(std::optional<int> colorIndex)
{
    if (!colorIndex)
        return QColor(142, 142, 147);
    // Fixed values for the eight names.
    static const QHash<QString, QColor> colors{
        {QStringLiteral("purple"), QColor(175, 82, 222)}, {QStringLiteral("teal"), QColor(48, 176, 199)},
        {QStringLiteral("orange"), QColor(255, 149, 0)},  {QStringLiteral("pink"), QColor(255, 45, 85)},
        {QStringLiteral("blue"), QColor(0, 122, 255)},    {QStringLiteral("green"), QColor(52, 199, 89)},
        {QStringLiteral("yellow"), QColor(255, 204, 0)},  {QStringLiteral("brown"), QColor(162, 132, 94)},
    };
    const unsigned slot = unsigned(*colorIndex) & 7u;
    return colors.value(names[slot]);
}

}  // namespace StiktoApp::StickerGroupPalette
