#pragma once
// Whether the annotation editor can translate the picture it edits, and the
// one way to start or leave translating. The editor holds one; until the
// translation mode installs its own, AnnotationTranslationUnavailable answers.
// Main thread only.
#include <QString>

namespace NebrikShared {

class AnnotationTranslationCapability {
public:
    virtual ~AnnotationTranslationCapability() = default;
    // Empty when translation can start now; otherwise why not, shown on the disabled button.
    virtual QString unavailableReason() const = 0;
    // Shift+T and the translate button.
    virtual void toggleTranslate() = 0;
};

}  // namespace NebrikShared
