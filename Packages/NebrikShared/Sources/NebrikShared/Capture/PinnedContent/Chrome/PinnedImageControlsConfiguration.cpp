#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsConfiguration.h"

namespace NebrikShared {

PinnedImageControlsConfiguration PinnedImageControlsConfiguration::forPayload(const PinnedContentPayload& payload,
                                                                              bool imageTextSelectionSupported,
                                                                              bool annotationEditorAvailable)
{
    PinnedImageControlsConfiguration c;
    using Kind = PinnedContentPayload::Kind;
    switch (payload.kind()) {
    case Kind::image:
        if (payload.allowsImageTransforms()) {
            c.leading = Leading::transform;
            c.showsImageTextSelection = imageTextSelectionSupported;
        } else {
            c.leading = Leading::video;
        }
        break;
    case Kind::text:
        c.leading = Leading::textEdit;
        c.middle = Middle::textCenter;
        c.trailing.append(Button::fontSizeToggle);
        break;
    case Kind::pdf:
    case Kind::link:
    case Kind::document: c.leading = Leading::browse; break;
    case Kind::file:
    case Kind::audio:
    case Kind::color: break;
    }
    if (annotationEditorAvailable && payload.allowsAnnotationEditing())
        c.trailing.append(Button::edit);
    c.trailing.append(Button::copy);
    c.trailing.append(Button::close);
    return c;
}

}  // namespace NebrikShared
