#include "NebrikCore/Translation/TranslationError.h"

#include "Platform/Enum/Overloaded.h"

namespace NebrikCore {

using Platform::Overloaded;

const char* TranslationError::caseName() const
{
    return std::visit(Overloaded{
                          [](const LanguagePackMissing&) { return "languagePackMissing"; },
                          [](const UnsupportedPair&) { return "unsupportedPair"; },
                          [](const TargetUndecided&) { return "targetUndecided"; },
                          [](const Network&) { return "network"; },
                          [](const Provider&) { return "provider"; },
                          [](const Unavailable&) { return "unavailable"; },
                          [](const LanguageUndetermined&) { return "languageUndetermined"; },
                          [](const NothingToTranslate&) { return "nothingToTranslate"; },
                          [](const MissingCredentials&) { return "missingCredentials"; },
                          [](const Cancelled&) { return "cancelled"; },
                      },
                      value);
}

}  // namespace NebrikCore
