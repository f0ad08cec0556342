#include "NebrikCore/Translation/SpeechLanguage.h"

#include "NebrikCore/Translation/ScriptLanguage.h"
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"

namespace NebrikCore::SpeechLanguage {

QString resolve(const std::optional<QString>& detected, const QString& word)
{
    if (detected && !detected->isEmpty())
        return TranslationLanguagePolicy::normalized(*detected);
    return ScriptLanguage::guess(word).value_or(QStringLiteral("en"));
}

}  // namespace NebrikCore::SpeechLanguage
