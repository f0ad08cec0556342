#include "NebrikShared/Capture/Annotation/AnnotationTranslationUnavailable.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"

namespace NebrikShared {

AnnotationTranslationUnavailable::AnnotationTranslationUnavailable(std::function<bool()> engineReady)
    : m_engineReady(std::move(engineReady))
{
    if (!m_engineReady)
        m_engineReady = [] { return TranslationAvailability::isAvailable(); };
}

QString AnnotationTranslationUnavailable::unavailableReason() const
{
    if (!m_engineReady())
        return L(TranslationAvailability::unavailableReasonKey());
    return L(QStringLiteral("annotation.translate.notInEditor"));
}

}  // namespace NebrikShared
