#pragma once
// What libstikto-language.so exports: one function that answers a table of the
// module's entry points. Shared by the module and its loader only.

namespace Platform::LanguageRecognizer {

struct ModuleHypothesis {
    // The recogniser's own code, NUL-terminated ("en", "zh", "zh-Hant", "un").
    char code[16];
    // Percent of the text, 0 to 100.
    int percent;
};

struct ModuleEntryPoints {
    // Raised whenever an entry point changes, so that a stale module is refused.
    int version;
    // Reads valid UTF-8 plain text; writes up to three hypotheses, best first,
    // and answers how many.
    int (*detect)(const char* utf8, int length, ModuleHypothesis* hypotheses);
};

inline constexpr int kModuleVersion = 1;
inline constexpr int kMaximumHypotheses = 3;
inline constexpr char kModuleBaseName[] = "stikto-language";
inline constexpr char kEntryPointsSymbol[] = "stiktoLanguageEntryPoints";
using EntryPointsFunction = const ModuleEntryPoints* (*)();

}  // namespace Platform::LanguageRecognizer
