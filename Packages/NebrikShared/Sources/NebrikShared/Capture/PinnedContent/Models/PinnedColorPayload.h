#pragma once
// The colours of a colour sticker, with its one-line title and its text, one line
// per colour (the text form that the board and the history store).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"

#include <QList>
#include <QString>

namespace NebrikShared {

struct PinnedColorPayload {
    QList<PinnedColor> colors;

    // The hex forms of the first four colours, then " …" when there are more.
    QString title() const;
    // "name: form" for a named colour, the form alone otherwise, joined by "\n".
    QString text(PinnedColor::Format format) const;

    bool operator==(const PinnedColorPayload&) const = default;
};

}  // namespace NebrikShared
