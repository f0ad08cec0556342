#include "NebrikCore/Search/SearchQuery.h"

namespace NebrikCore {

const SearchQuery& SearchQuery::empty()
{
    static const SearchQuery query;
    return query;
}

size_t qHash(const SearchQuery& query, size_t seed)
{
    seed = qHash(query.terms, seed);
    for (const SearchToken& token : query.tokens)
        seed = qHash(token, seed);
    return seed;
}

}  // namespace NebrikCore
