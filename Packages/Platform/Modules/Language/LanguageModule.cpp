// Language recognition over CLD2, loaded on the first detection.
#include "Platform/Language/LanguageModule.h"

// CLD2's header uses the C standard I/O types without including them.
#include <cstdio>
#include <cstring>

#include <cld2/public/compact_lang_det.h>

namespace {

namespace L = Platform::LanguageRecognizer;

int detect(const char* utf8, int length, L::ModuleHypothesis* hypotheses)
{
    CLD2::Language languages[3] = {CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE};
    int percents[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    CLD2::ExtDetectLanguageSummary(utf8, length, true, languages, percents, &textBytes, &reliable);
    int count = 0;
    for (int i = 0; i < 3 && count < L::kMaximumHypotheses; ++i) {
        const char* code = CLD2::LanguageCode(languages[i]);
        if (!code || percents[i] <= 0)
            continue;
        L::ModuleHypothesis& hypothesis = hypotheses[count++];
        std::strncpy(hypothesis.code, code, sizeof hypothesis.code - 1);
        hypothesis.code[sizeof hypothesis.code - 1] = '\0';
        hypothesis.percent = percents[i];
    }
    return count;
}

constexpr L::ModuleEntryPoints kEntryPoints{L::kModuleVersion, detect};

}  // namespace

extern "C" __attribute__((visibility("default"))) const Platform::LanguageRecognizer::ModuleEntryPoints*
stiktoLanguageEntryPoints()
{
    return &kEntryPoints;
}
