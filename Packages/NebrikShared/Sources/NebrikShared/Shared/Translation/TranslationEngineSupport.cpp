#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"

#include "NebrikShared/Shared/Translation/AppleTranslationHost.h"
#include "NebrikShared/Shared/Translation/LanguageDetector.h"

namespace NebrikShared {

TranslationEngineSupport::TranslationEngineSupport(CloudTranslationProvider::Services cloud,
                                                   AppleTranslationProvider::Detector detector)
    : m_cloud(std::move(cloud))
    , m_detector(detector ? std::move(detector) : AppleTranslationProvider::Detector([](QStringView text) {
        return LanguageDetector::detect(text);
    }))
{}

TranslationEngineSupport::~TranslationEngineSupport() = default;

AppleTranslationHost& TranslationEngineSupport::host()
{
    std::call_once(m_hostOnce, [this] { m_host = std::make_unique<AppleTranslationHost>(); });
    return *m_host;
}

}  // namespace NebrikShared
