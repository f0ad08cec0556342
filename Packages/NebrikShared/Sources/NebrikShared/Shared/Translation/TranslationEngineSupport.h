#pragma once
// What making a translation engine needs beyond its configuration: the one
// on-device host of the process (made on first use) with the detector of an
// unknown source, and the services of the cloud engines (the HTTP transport,
// whose module opens at the first cloud request, and the clock). Made by the
// composition root and handed to whoever makes engines.
//
// Any thread: host() is made once under a lock.
#include "NebrikShared/Shared/Translation/AppleTranslationProvider.h"
#include "NebrikShared/Shared/Translation/CloudTranslationProvider.h"

#include <memory>
#include <mutex>

namespace NebrikShared {

class AppleTranslationHost;

class TranslationEngineSupport {
public:
    // The detector defaults to LanguageDetector::detect.
    explicit TranslationEngineSupport(CloudTranslationProvider::Services cloud,
                                      AppleTranslationProvider::Detector detector = nullptr);
    ~TranslationEngineSupport();
    TranslationEngineSupport(const TranslationEngineSupport&) = delete;
    TranslationEngineSupport& operator=(const TranslationEngineSupport&) = delete;

    AppleTranslationHost& host();
    const AppleTranslationProvider::Detector& detector() const { return m_detector; }
    const CloudTranslationProvider::Services& cloud() const { return m_cloud; }

private:
    CloudTranslationProvider::Services m_cloud;
    AppleTranslationProvider::Detector m_detector;
    std::once_flag m_hostOnce;
    std::unique_ptr<AppleTranslationHost> m_host;
};

}  // namespace NebrikShared
