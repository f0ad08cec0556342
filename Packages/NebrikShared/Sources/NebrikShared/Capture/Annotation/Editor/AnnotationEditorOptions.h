#pragma once
// What the host that opens an annotation editor decides once, at construction.
#include "NebrikShared/Capture/Annotation/AnnotationStyleStore.h"

#include <functional>
#include <optional>

namespace NebrikShared {

struct AnnotationEditorOptions {
    // The host can recognise the picture's text (the recognition button shows).
    bool supportsOCR = false;
    // The host offers translation of the picture (the translate button shows).
    bool supportsTranslation = false;
    // The crop tool is offered.
    bool allowsCropTool = true;
    // The saved style defaults to start from; nothing reads them from the
    // user defaults.
    std::optional<AnnotationStyleStore> styleStore;
    // False: the style defaults are never written back.
    bool persistsDefaults = true;
    // Seconds between two writes of the saved style defaults; 0 writes after
    // every command.
    double defaultsWriteInterval = 0.25;
    // Seconds within which a second tap on a tool button resets the tool;
    // nothing: the platform's double-click interval.
    std::function<double()> doubleClickInterval;
};

}  // namespace NebrikShared
