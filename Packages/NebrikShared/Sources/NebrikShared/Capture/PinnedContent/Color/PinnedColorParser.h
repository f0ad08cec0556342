#pragma once
// Reads a text as a list of colours, all or nothing. Each non-blank line holds
// one or more colours (#rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba(), hsl()/hsla())
// separated by blanks, commas, semicolons or quotes, optionally behind a label
// ("primary: #fff", "--brand-red = #e11d48;") that names a line's single colour.
// One line that is not a colour list, or more than maxColors colours, and the
// whole text is none; so is a text longer than maxTextLength.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColorPayload.h"

#include <QList>
#include <QStringView>
#include <optional>

namespace NebrikShared::PinnedColorParser {

inline constexpr int maxColors = 24;
// UTF-16 units. Even maxColors labelled colours in their longest forms, with
// blank lines and indentation between them, stay far below it; a longer text
// (a note of megabytes) is no colour list and is not read line by line.
inline constexpr qsizetype maxTextLength = 64 * 1024;

// Empty when the text is not a colour list.
QList<PinnedColor> parse(QStringView text);
std::optional<PinnedColorPayload> payload(QStringView text);

}  // namespace NebrikShared::PinnedColorParser
