#pragma once
// Reads a text as a list of colours, all or nothing. Each non-blank line holds
// one or more colours (#rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba(), hsl()/hsla())
// separated by blanks, commas, semicolons or quotes, optionally behind a label
// ("primary: #fff", "--brand-red = #e11d48;") that names a line's single colour.
// One line that is not a colour list, or more than maxColors colours, and the
// whole text is none.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColorPayload.h"

#include <QList>
#include <QStringView>
#include <optional>

namespace NebrikShared::PinnedColorParser {

inline constexpr int maxColors = 24;

// Empty when the text is not a colour list.
QList<PinnedColor> parse(QStringView text);
std::optional<PinnedColorPayload> payload(QStringView text);

}  // namespace NebrikShared::PinnedColorParser
