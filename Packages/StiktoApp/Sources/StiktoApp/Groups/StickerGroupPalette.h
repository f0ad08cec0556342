#pragma once
// The eight colours of groups, by slot, and the colour of the ungrouped row.
#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace StiktoApp::StickerGroupPalette {

inline const std::array<QString, 8> names{
    QStringLiteral("purple"), QStringLiteral("teal"),  QStringLiteral("orange"), QStringLiteral("pink"),
    QStringLiteral("blue"),   QStringLiteral("green"), QStringLiteral("yellow"), QStringLiteral("brown"),
};

// The slot's colour, the index taken modulo 8 on its two's-complement bits (8 is
// 0, -1 is 7); the muted secondary colour for no index.
QColor color(std::optional<int> colorIndex);

}  // namespace StiktoApp::StickerGroupPalette
