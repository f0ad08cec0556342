#include "NebrikCore/Translation/TranslationProviding.h"

namespace NebrikCore {

size_t qHash(const TranslationRequest& request, size_t seed)
{
    return qHashMulti(seed, request.id, request.text);
}

size_t qHash(const TranslationResult& result, size_t seed)
{
    return qHashMulti(seed, result.id, result.sourceText, result.targetText, result.sourceLanguage.has_value(),
                      result.sourceLanguage.value_or(QString()), result.targetLanguage);
}

}  // namespace NebrikCore
