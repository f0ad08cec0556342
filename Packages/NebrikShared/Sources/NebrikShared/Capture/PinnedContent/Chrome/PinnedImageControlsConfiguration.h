#pragma once
// Which controls a sticker's chrome holds, by payload kind: a leading panel
// (rotate and text selection for still images and animations, play and scrub
// for videos, edit for text, browse for PDF, link and document stickers, none
// for file, audio and colour stickers), a middle panel (the opacity slider, or
// for text the opacity or font size slider), and the trailing action buttons.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QList>

namespace NebrikShared {

struct PinnedImageControlsConfiguration {
    enum class Leading { none, transform, video, textEdit, browse };
    enum class Middle { opacity, textCenter };
    enum class Button { fontSizeToggle, edit, copy, close };

    Leading leading = Leading::none;
    // The transform panel's text selection button (only where text can be
    // recognised in images).
    bool showsImageTextSelection = false;
    Middle middle = Middle::opacity;
    QList<Button> trailing;

    // `imageTextSelectionSupported`: images can be analysed for text here.
    // `annotationEditorAvailable`: the edit button has an editor to open.
    static PinnedImageControlsConfiguration
    forPayload(const PinnedContentPayload& payload, bool imageTextSelectionSupported, bool annotationEditorAvailable);

    bool operator==(const PinnedImageControlsConfiguration&) const = default;
};

}  // namespace NebrikShared
