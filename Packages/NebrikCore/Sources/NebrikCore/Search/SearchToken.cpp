#include "NebrikCore/Search/SearchToken.h"

namespace NebrikCore {

size_t qHash(const SearchToken& token, size_t seed)
{
    seed = qHashMulti(seed, token.value.index());
    if (const auto* type = std::get_if<SearchToken::Type>(&token.value))
        return qHash(type->value, seed);
    if (const auto* app = std::get_if<SearchToken::App>(&token.value))
        return qHash(app->name, seed);
    return seed;
}

}  // namespace NebrikCore
