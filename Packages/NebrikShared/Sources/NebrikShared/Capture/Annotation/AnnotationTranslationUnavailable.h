#pragma once
// The editor's translation capability while none is installed: translation
// cannot start, and the reason says why. With no engine ready that is the
// engines' own reason; with one ready, translation in the editor itself is
// what is missing. Toggling does nothing. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationTranslationCapability.h"

#include <functional>

namespace NebrikShared {

class AnnotationTranslationUnavailable final : public AnnotationTranslationCapability {
public:
    // `engineReady` answers whether some translation engine can translate now;
    // by default TranslationAvailability::isAvailable.
    explicit AnnotationTranslationUnavailable(std::function<bool()> engineReady = {});

    QString unavailableReason() const override;
    void toggleTranslate() override {}

private:
    std::function<bool()> m_engineReady;
};

}  // namespace NebrikShared
